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

std::uint32_t littleEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::optional<ImageHeader> webpHeader(std::ifstream& in) {
  // "RIFF", its size, "WEBP", then the first chunk: its type and size, then its own header.
  unsigned char head[12 + 8 + 10];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WEBP", 4) != 0) return {};
  const unsigned char* chunk = head + 12;
  const unsigned char* data = chunk + 8;
  ImageHeader h;
  if (std::memcmp(chunk, "VP8 ", 4) == 0) {
    // A lossy key frame: a 3-byte tag, the start code, then 14-bit width and height. A lossy
    // image alone in its file has no alpha.
    if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A) return {};
    h = {static_cast<int>(littleEndian(data + 6, 2) & 0x3FFF), static_cast<int>(littleEndian(data + 8, 2) & 0x3FFF),
         true};
  } else if (std::memcmp(chunk, "VP8L", 4) == 0) {
    // Lossless: a signature byte, then width - 1 and height - 1 in 14 bits each and whether
    // any pixel uses alpha.
    if (data[0] != 0x2F) return {};
    std::uint32_t bits = littleEndian(data + 1, 4);
    h = {static_cast<int>(bits & 0x3FFF) + 1, static_cast<int>((bits >> 14) & 0x3FFF) + 1, (bits & (1u << 28)) == 0};
  } else if (std::memcmp(chunk, "VP8X", 4) == 0) {
    // Extended: flags (alpha among them), then the canvas's width - 1 and height - 1 in 24 bits.
    h = {static_cast<int>(littleEndian(data + 4, 3)) + 1, static_cast<int>(littleEndian(data + 7, 3)) + 1,
         (data[0] & 0x10) == 0};
  } else {
    return {};
  }
  return h;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 8> start{};
  if (!in.read(reinterpret_cast<char*>(start.data()), 2)) return {};
  if (start[0] == 0xFF && start[1] == 0xD8) return jpegHeader(in);
  if (start[0] == 'R' && start[1] == 'I') {
    in.seekg(0);
    return webpHeader(in);
  }
  if (start[0] != kPngSignature[0] || start[1] != kPngSignature[1]) return {};
  in.seekg(0);
  return pngHeader(in);
}

}  // namespace platform
