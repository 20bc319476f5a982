/*
 * Answers how large images and texts would be without drawing them. Image sizes come from file
 * headers, text sizes from counting characters, and both take new ids from one counter; an
 * unreadable image or an empty text gets id 0.
 */
#include "platform/headless/MeasuringGraphics.h"

#include <algorithm>
#include <cstddef>

#include "platform/ImageHeader.h"

namespace platform::headless {

namespace {

// Code points, not bytes: a UTF-8 text is as wide as the characters it shows.
int characters(const std::string& line) {
  // Skips UTF-8 continuation bytes, so a two-byte "é" counts once.
  return static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

TextureId MeasuringGraphics::loadImage(const std::string& path, TextureSize& size) {
  auto header = readImageHeader(path);
  if (!header) {
    size = {};
    return 0;
  }
  size = {header->width, header->height};
  return next_++;
}

TextureId MeasuringGraphics::renderText(const TextRequest& request, TextureSize& size) {
  if (request.text.empty()) {
    size = {0, request.pixelSize};  // an empty line still has a line's height
    return 0;
  }
  int glyph = std::max(1, request.pixelSize / 2);
  int widest = 0, lines = 0;
  std::size_t start = 0;
  // The bound is inclusive so that a closing newline adds its empty line: "a\n" measures two
  // lines.
  while (start <= request.text.size()) {
    std::size_t end = std::min(request.text.find('\n', start), request.text.size());
    int width = characters(request.text.substr(start, end - start)) * glyph;
    if (request.wrapPixels > 0 && width > request.wrapPixels) {
      // Rounded up: 250 pixels wrapped at 100 take three lines.
      lines += (width + request.wrapPixels - 1) / request.wrapPixels;
      width = request.wrapPixels;
    } else {
      ++lines;
    }
    widest = std::max(widest, width);
    start = end + 1;
  }
  size = {std::max(1, widest), lines * request.pixelSize};
  return next_++;
}

}  // namespace platform::headless
