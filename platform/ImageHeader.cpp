#include "platform/ImageHeader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::optional<ImageHeader> pngHeader(std::ifstream& in) {
  // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
  unsigned char ihdr[8 + 8 + 13];
  if (!in.read(reinterpret_cast<char*>(ihdr), sizeof ihdr)) return {};
  if (std::memcmp(ihdr, kPngSignature, 8) != 0 || std::memcmp(ihdr + 12, "IHDR", 4) != 0) return {};
  ImageHeader h{static_cast<int>(bigEndian(ihdr + 16, 4)), static_cast<int>(bigEndian(ihdr + 20, 4)), false};
  int colourType = ihdr[25];
  bool alphaChannel = colourType == 4 || colourType == 6;
  if (h.width <= 0 || h.height <= 0) return {};
  if (alphaChannel || colourType == 3) return h;  // palettes may hold transparent entries
  // Grey or RGB: opaque unless a tRNS chunk names a transparent colour before the pixels.
  in.seekg(4, std::ios::cur);  // the IHDR's CRC
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
    if (std::memcmp(chunk + 4, "tRNS", 4) == 0) return h;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) break;
    in.seekg(static_cast<std::streamoff>(bigEndian(chunk, 4)) + 4, std::ios::cur);
  }
  h.opaque = true;
  return h;
}

std::optional<ImageHeader> jpegHeader(std::ifstream& in) {
  // Segments until a start-of-frame, which holds the height and width; JPEG has no alpha.
  for (;;) {
    int c = in.get();
    if (c != 0xFF) return {};
    int marker;
    do marker = in.get();
    while (marker == 0xFF);
    if (marker == EOF) return {};
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
    unsigned char length[2];
    if (!in.read(reinterpret_cast<char*>(length), 2)) return {};
    int size = static_cast<int>(bigEndian(length, 2));
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      unsigned char sof[5];
      if (!in.read(reinterpret_cast<char*>(sof), sizeof sof)) return {};
      ImageHeader h{static_cast<int>(bigEndian(sof + 3, 2)), static_cast<int>(bigEndian(sof + 1, 2)), true};
      if (h.width <= 0 || h.height <= 0) return {};
      return h;
    }
    if (size < 2) return {};
    in.seekg(size - 2, std::ios::cur);
  }
}

}  // namespace

std::optional<ImageHeader> readImageHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 8> start{};
  if (!in.read(reinterpret_cast<char*>(start.data()), 2)) return {};
  if (start[0] == 0xFF && start[1] == 0xD8) return jpegHeader(in);
  if (start[0] != kPngSignature[0] || start[1] != kPngSignature[1]) return {};
  in.seekg(0);
  return pngHeader(in);
}

}  // namespace platform
