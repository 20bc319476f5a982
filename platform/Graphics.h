#pragma once
// What the core asks of a rendering backend: textures from files and from text, and batches of
// textured, coloured triangles. The SDL backend implements it on SDL_Renderer; the benchmark
// and some tests use a recording one.
#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace platform {

using TextureId = std::uint32_t;
// Texture 0 is the backend's opaque white texture: untextured shapes draw with it so that every
// triangle goes down the same path and batches with its neighbours.
constexpr TextureId kWhiteTexture = 0;

struct TextureSize {
  int w = 0, h = 0;
};

// Laid out exactly as SDL_Vertex, so the SDL backend hands batches over without copying.
struct Vertex {
  float x, y;
  std::uint8_t r, g, b, a;
  float u, v;
};

enum class TextAlign { left, center, right };

struct TextRequest {
  std::string fontFile;
  int pixelSize = 12;
  std::string text;
  int wrapPixels = 0;  // 0: one line per line feed, no wrapping
  TextAlign align = TextAlign::left;
};

class Graphics {
 public:
  virtual ~Graphics() = default;
  // Both return 0 and leave size empty when the file or font cannot be used.
  virtual TextureId loadImage(const std::string& path, TextureSize& size) = 0;
  // White glyphs on transparency; the vertex colour gives the text its colour.
  virtual TextureId renderText(const TextRequest& request, TextureSize& size) = 0;
  virtual void destroyTexture(TextureId id) = 0;
  // count is a multiple of three; positions are in output pixels.
  virtual void drawTriangles(TextureId texture, BlendMode blend, const Vertex* vertices, int count) = 0;
};

}  // namespace platform
