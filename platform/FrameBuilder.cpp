#include "platform/FrameBuilder.h"

#include <algorithm>

#include "platform/DisplayObject.h"

namespace platform {

namespace {
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Vertex FrameBuilder::makeVertex(Point p, float u, float v, const Color& c, float alpha, BlendMode blend) {
  float a = c.a * alpha;
  bool weighted = blend == BlendMode::multiply || blend == BlendMode::screen;
  float k = weighted ? a : 1.f;
  return {static_cast<float>(p.x), static_cast<float>(p.y), byte(c.r * k), byte(c.g * k), byte(c.b * k),
          byte(a), u, v};
}

void FrameBuilder::draw(Graphics& graphics, const DisplayObject& root, const Transform& contentToPixels) {
  graphics_ = &graphics;
  drawCalls_ = 0;
  triangles_ = 0;
  batch_.clear();
  root.emit(*this, contentToPixels, 1.f);
  flush();
  graphics_ = nullptr;
}

void FrameBuilder::setState(TextureId texture, BlendMode blend) {
  if (texture == texture_ && blend == blend_) return;
  flush();
  texture_ = texture;
  blend_ = blend;
}

void FrameBuilder::quad(const Vertex& tl, const Vertex& tr, const Vertex& br, const Vertex& bl) {
  batch_.insert(batch_.end(), {tl, tr, br, tl, br, bl});
}

void FrameBuilder::solidQuad(Point tl, Point tr, Point br, Point bl, const Color& c, float alpha, BlendMode blend) {
  setState(kWhiteTexture, blend);
  quad(makeVertex(tl, 0, 0, c, alpha, blend), makeVertex(tr, 1, 0, c, alpha, blend), makeVertex(br, 1, 1, c, alpha, blend),
       makeVertex(bl, 0, 1, c, alpha, blend));
}

void FrameBuilder::flush() {
  if (batch_.empty()) return;
  graphics_->drawTriangles(texture_, blend_, batch_.data(), static_cast<int>(batch_.size()));
  ++drawCalls_;
  triangles_ += static_cast<long>(batch_.size() / 3);
  batch_.clear();
}

}  // namespace platform
