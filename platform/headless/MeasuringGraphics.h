#pragma once
// The graphics of a headless platform that draws no frames: images measure as their files'
// headers say, texts as an estimate from their length and size. Where the game puts its touch
// zones does not depend on text sizes, so a game plays the same with these; only text bounds in
// dumps differ from the window's.
#include <string>

#include "platform/Graphics.h"

namespace platform::headless {

class MeasuringGraphics : public Graphics {
 public:
  TextureId loadImage(const std::string& path, TextureSize& size) override;
  // Every character half the pixel size wide, every line the pixel size high; wrapped lines
  // break at the wrap width.
  TextureId renderText(const TextRequest& request, TextureSize& size) override;
  void destroyTexture(TextureId) override {}
  void drawTriangles(TextureId, BlendMode, bool, const Vertex*, int) override {}

 private:
  TextureId next_ = 1;
};

}  // namespace platform::headless
