/*
 * Hands out made-up texture ids and sizes and logs draw calls, without touching pixels. Images and
 * texts share one id counter from 1, as 0 means no texture.
 */
#include "platform/headless/RecordingGraphics.h"

namespace platform::headless {

TextureId RecordingGraphics::loadImage(const std::string& path, TextureSize& size) {
  if (path.find("missing") != std::string::npos) {
    size = {};
    return 0;
  }
  size = imageSize;
  images_.insert(next_);
  return next_++;
}

TextureId RecordingGraphics::renderText(const TextRequest& request, TextureSize& size) {
  // Width counts bytes: 5 bytes at pixel size 12 give 30.
  size = {static_cast<int>(request.text.size()) * request.pixelSize / 2, request.pixelSize};
  return request.text.empty() ? 0 : next_++;
}

void RecordingGraphics::drawTriangles(TextureId texture, BlendMode blend, bool opaque, const Vertex* vertices, int count) {
  calls.push_back({texture, blend, opaque, count});
  if (keepVertices) lastVertices.assign(vertices, vertices + count);
}

}  // namespace platform::headless
