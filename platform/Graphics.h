#pragma once
// What the core asks of a rendering backend: textures from files and from text, and batches of
// textured, coloured triangles. The SDL backend implements it on SDL_Renderer; the benchmark
// and some tests use a recording one.
#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace platform {

// A texture's number is never given out twice, so the same number in two frames means the
// same pixels.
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
  // Both return 0 and leave size empty when the file or font cannot be used. A backend may
  // decode an image's pixels on a worker thread and wait for them only when it is first drawn.
  virtual TextureId loadImage(const std::string& path, TextureSize& size) = 0;
  // White glyphs on transparency; the vertex colour gives the text its colour.
  virtual TextureId renderText(const TextRequest& request, TextureSize& size) = 0;
  virtual void destroyTexture(TextureId id) = 0;
  // count is a multiple of three; positions are in output pixels. An opaque batch covers what
  // lies under it completely (an opaque texture at full opacity in normal blend), so the
  // backend may write it without blending.
  virtual void drawTriangles(TextureId texture, BlendMode blend, bool opaque, const Vertex* vertices, int count) = 0;

  // True when every pixel of the texture is fully opaque (a JPEG, the white texture).
  virtual bool isOpaque(TextureId texture) const { return texture == kWhiteTexture; }
  // True when the backend keeps its textures with premultiplied alpha and wants every vertex
  // colour weighted by its opacity too; otherwise only multiply and screen are weighted,
  // because the blend equations of those two do not weigh the colour themselves.
  virtual bool premultipliedAlpha() const { return false; }
};

}  // namespace platform
