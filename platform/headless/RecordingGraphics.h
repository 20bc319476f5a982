#pragma once
// A renderer that draws nothing and remembers what it was asked to draw: for tests of the
// frame builder and for measuring the platform's own cost per frame.
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace platform::headless {

class RecordingGraphics : public Graphics {
 public:
  struct Call {
    TextureId texture;
    BlendMode blend;
    int vertices;
  };

  TextureId loadImage(const std::string& path, TextureSize& size) override;
  // Every glyph counts as half the pixel size wide, one pixel size high.
  TextureId renderText(const TextRequest& request, TextureSize& size) override;
  void destroyTexture(TextureId) override {}
  void drawTriangles(TextureId texture, BlendMode blend, const Vertex* vertices, int count) override;

  std::vector<Call> calls;
  std::vector<Vertex> lastVertices;  // of the latest call
  bool keepVertices = false;
  TextureSize imageSize{64, 64};  // what every "file" measures

 private:
  TextureId next_ = 1;
};

}  // namespace platform::headless
