#pragma once
// The size of a PNG, JPEG or WebP file and whether it can hold transparency, read from its first
// bytes: enough to lay an image out while its pixels are still being decoded.
#include <optional>
#include <string>

namespace platform {

struct ImageHeader {
  int width = 0, height = 0;
  bool opaque = false;  // no alpha channel and no transparent colour: every pixel covers
};

// Nothing for other formats, broken headers and files that cannot be read.
std::optional<ImageHeader> readImageHeader(const std::string& path);

}  // namespace platform
