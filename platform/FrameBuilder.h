#pragma once
// Turns the display tree into triangles, merging neighbours that share texture and blend mode
// into one draw call.
#include <vector>

#include "platform/Graphics.h"

namespace platform {

class DisplayObject;

class FrameBuilder {
 public:
  // Draws the tree with the given content-to-pixel transform. The builder keeps its vertex
  // storage from frame to frame.
  void draw(Graphics& graphics, const DisplayObject& root, const Transform& contentToPixels);

  // Vertex colour for a tint at an opacity: multiply and screen need the colour weighted by the
  // opacity, because the backend's blend equations for them do not weigh it themselves.
  static Vertex makeVertex(Point p, float u, float v, const Color& c, float alpha, BlendMode blend);

  void setState(TextureId texture, BlendMode blend);
  void push(const Vertex& v) { batch_.push_back(v); }
  void quad(const Vertex& tl, const Vertex& tr, const Vertex& br, const Vertex& bl);
  // A quad of one colour on the white texture. Its corners take the texture's corners: SDL's
  // software renderer fills quads with constant texture coordinates as plain rectangles and
  // then ignores the blend mode.
  void solidQuad(Point tl, Point tr, Point br, Point bl, const Color& c, float alpha, BlendMode blend);
  void flush();
  int drawCalls() const { return drawCalls_; }
  long triangles() const { return triangles_; }

 private:
  Graphics* graphics_ = nullptr;
  std::vector<Vertex> batch_;
  TextureId texture_ = 0;
  BlendMode blend_ = BlendMode::normal;
  int drawCalls_ = 0;
  long triangles_ = 0;
};

}  // namespace platform
