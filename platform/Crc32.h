#pragma once
// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320): enough to tell a damaged file
// from a whole one.
#include <cstdint>
#include <string_view>

namespace platform {

std::uint32_t crc32(std::string_view bytes);

}  // namespace platform
