// webimage IN OUT: writes a PNG for the browser build's download. An image of at most 256
// distinct colours (alpha included) is stored with a palette, which holds the same pixels in a
// quarter of the bytes before compression: the clock's zoom rings, white with everything in
// their alpha, shrink to a third. Every other image, and any palette file that would come out
// larger or read back different, is copied as it is.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace {

struct Rgba {
  png_image image{};
  std::vector<png_byte> pixels;
};

bool readRgba(const char* path, Rgba& out) {
  out.image = {};
  out.image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&out.image, path)) return false;
  out.image.format = PNG_FORMAT_RGBA;
  out.pixels.resize(PNG_IMAGE_SIZE(out.image));
  return png_image_finish_read(&out.image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

// The image's pixels as palette indices, or false when it has more than 256 colours.
bool toPalette(const Rgba& in, std::vector<png_byte>& indices, std::vector<png_byte>& colours) {
  std::map<std::uint32_t, png_byte> seen;
  indices.resize(in.pixels.size() / 4);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const png_byte* p = &in.pixels[4 * i];
    std::uint32_t key = (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    auto [it, added] = seen.try_emplace(key, static_cast<png_byte>(seen.size()));
    if (added) {
      if (seen.size() > 256) return false;
      colours.insert(colours.end(), p, p + 4);
    }
    indices[i] = it->second;
  }
  return true;
}

bool copy(const char* from, const char* to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "webimage: cannot copy %s to %s: %s\n", from, to, ec.message().c_str());
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: webimage IN.png OUT.png\n");
    return 2;
  }
  const char *in = argv[1], *out = argv[2];
  Rgba original;
  if (!readRgba(in, original)) {
    std::fprintf(stderr, "webimage: cannot read %s: %s\n", in, original.image.message);
    return 1;
  }
  std::vector<png_byte> indices, colours;
  if (!toPalette(original, indices, colours)) return copy(in, out) ? 0 : 1;
  png_image written{};
  written.version = PNG_IMAGE_VERSION;
  written.width = original.image.width;
  written.height = original.image.height;
  written.format = PNG_FORMAT_RGBA_COLORMAP;
  written.colormap_entries = static_cast<png_uint_32>(colours.size() / 4);
  if (!png_image_write_to_file(&written, out, 0, indices.data(), 0, colours.data())) {
    std::fprintf(stderr, "webimage: cannot write %s: %s\n", out, written.message);
    return 1;
  }
  Rgba again;
  bool same = readRgba(out, again) && again.pixels == original.pixels;
  if (!same || std::filesystem::file_size(out) >= std::filesystem::file_size(in)) return copy(in, out) ? 0 : 1;
  return 0;
}
