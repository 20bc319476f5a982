#pragma once
// A renderer that draws nothing and remembers what it was asked to draw: for tests of the
// frame builder and for measuring the platform's own cost per frame.
#include <set>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace platform::headless {

class RecordingGraphics : public Graphics {
 public:
  struct Call {
    TextureId texture;
    BlendMode blend;
    bool opaque;
    int vertices;
  };

  TextureId loadImage(const std::string& path, TextureSize& size) override;
  // Every glyph counts as half the pixel size wide, one pixel size high.
  TextureId renderText(const TextRequest& request, TextureSize& size) override;
  void destroyTexture(TextureId) override {}
  void drawTriangles(TextureId texture, BlendMode blend, bool opaque, const Vertex* vertices, int count) override;

  std::vector<Call> calls;
  std::vector<Vertex> lastVertices;  // of the latest call
  bool keepVertices = false;
  TextureSize imageSize{64, 64};  // what every "file" measures
  bool opaqueImages = false;      // every "file" covers what lies under it
  bool isOpaque(TextureId texture) const override { return texture == kWhiteTexture || (opaqueImages && images_.count(texture)); }

 private:
  TextureId next_ = 1;
  std::set<TextureId> images_;
};

}  // namespace platform::headless
