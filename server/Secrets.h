// Random identifiers and tokens, their hashes and their comparison. A token is 256 bits from the
// kernel's generator; the server keeps only its SHA-256 and compares in constant time, so that
// neither a copy of the database nor the timing of answers gives a token away.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hexlume::server {

// byteCount random bytes as lower-case hex (twice as many digits).
std::string randomHex(std::size_t byteCount);
std::string sha256Hex(std::string_view text);
bool sameSecret(std::string_view a, std::string_view b);
bool isLowerHex(std::string_view text, std::size_t digits);

// Standard base64 with padding; nullopt for anything else (no spaces, no line breaks).
std::optional<std::string> fromBase64(std::string_view text);
std::string toBase64(std::string_view bytes);

}  // namespace hexlume::server
