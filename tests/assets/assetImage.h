/*
 * Reads an image file through SDL_image into a packed RGBA array, so tests can look at pixels
 * without handling SDL surfaces. A failed load gives an empty Image, so callers check its width
 * before they use at, which does not check bounds.
 */
#pragma once
// Reading generated images back for the asset tests.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assettest {

inline std::filesystem::path assetPath(const std::string& relative) {
  return std::filesystem::path(HEXLUME_ASSET_DIR) / relative;
}

struct Pixel {
  std::uint8_t r, g, b, a;
};

// Straight (not premultiplied) RGBA pixels of an image file; width 0 if it cannot be read.
struct Image {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
  // Rows follow one another without gaps: in an image 1024 wide, at(2, 1) is element 1026.
  const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Image loadImage(const std::filesystem::path& path) {
  Image image;
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) return image;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    // Surface rows may be padded, so they are stepped by pitch, in bytes, not by width.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      image.pixels[static_cast<std::size_t>(y) * rgba->w + x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
  }
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace assettest
