#pragma once
// Turns the display tree into triangles, merging neighbours that share texture and blend mode
// into one draw call. Pixels are the cost of a frame, so before anything is drawn it drops what
// opaque rectangles cover, marks what can be written without blending, and tells whether the
// frame is the same as the one drawn last and, when not, where it differs.
#include <cstddef>
#include <vector>

#include "platform/Graphics.h"

namespace platform {

class DisplayObject;

// A box of whole output pixels.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelBox&) const = default;
  int area() const { return empty() ? 0 : w * h; }
};

// Boxes that together hold every pixel where a frame can differ from the one before.
using PixelBoxes = std::vector<PixelBox>;

class FrameBuilder {
 public:
  // Builds the frame for an output of the given pixel size; true when it differs from the last
  // frame submitted (or nothing was submitted yet). The builder keeps its storage from frame
  // to frame.
  bool build(const Graphics& graphics, const DisplayObject& root, const Transform& contentToPixels,
             int outputWidth, int outputHeight);
  // Sends the built frame to the backend and remembers it as the one on screen.
  void submit(Graphics& graphics);
  // Takes the built frame as the one on screen without drawing it: for a frame whose changes
  // all lie where nothing is shown.
  void takeAsShown();
  // Build and submit in one go.
  void draw(Graphics& graphics, const DisplayObject& root, const Transform& contentToPixels,
            int outputWidth, int outputHeight);

  // Vertex colour for a tint at an opacity, weighted by the opacity as the backend asks (see
  // Graphics::premultipliedAlpha).
  Vertex makeVertex(Point p, float u, float v, const Color& c, float alpha, BlendMode blend) const;

  void setState(TextureId texture, BlendMode blend);
  void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void quad(const Vertex& tl, const Vertex& tr, const Vertex& br, const Vertex& bl);
  // A quad of one colour on the white texture. Its corners take the texture's corners: SDL's
  // software renderer fills quads with constant texture coordinates as plain rectangles and
  // then ignores the blend mode.
  void solidQuad(Point tl, Point tr, Point br, Point bl, const Color& c, float alpha, BlendMode blend);

  // Of the frame built last: the pixels where it can differ from the frame submitted before it
  // (the whole output when nothing was submitted yet or the size changed; empty when the frame
  // is the same). Drawing the new frame within this box over the old one gives every pixel the
  // whole new frame would.
  PixelBox changedBox() const { return changed_; }
  // The same pixels in a few separate boxes, for changes far apart (a tile and a timer): each
  // box round changes close to each other, so that what lies between them is not drawn again.
  // Empty when the frame is the same.
  const PixelBoxes& changedBoxes() const { return changedBoxes_; }
  PixelBox wholeOutput() const { return {0, 0, width_, height_}; }
  // Of the frame built last: true when one of its opaque images lies over every pixel of the
  // box, so that nothing the box held before can show through.
  bool hides(const PixelBox& box) const;
  int drawCalls() const { return static_cast<int>(runs_.size()); }
  long triangles() const { return static_cast<long>(vertices_.size() / 3); }
  long culledTriangles() const { return culled_; }

 private:
  struct Run {
    TextureId texture;
    BlendMode blend;
    bool opaque;
    std::size_t first, count;  // in vertices
    bool operator==(const Run&) const = default;
  };
  // An upright opaque rectangle in output pixels; the triangles before it that it covers
  // are never seen.
  struct Cover {
    float x0, y0, x1, y1;
    std::size_t before;  // vertex index where the cover starts
  };
  void useRun(bool opaque);
  bool opaqueVertices(const Vertex* v, int n) const;
  void noteCover(const Vertex& tl, const Vertex& br);
  void cullCovered();
  bool sameTriangle(std::size_t now, std::size_t before) const;
  void findChangedBoxes();
  void addUnmatched(std::size_t now, std::size_t nowEnd, std::size_t before, std::size_t beforeEnd);
  void addChanged(const Vertex* triangle);
  void mergeCheapestPair();
  static void noteRunOfEachTriangle(const std::vector<Run>& runs, std::vector<std::size_t>& out);

  const Graphics* graphics_ = nullptr;
  bool premultiplied_ = false;
  int width_ = 0, height_ = 0;
  TextureId texture_ = kWhiteTexture;
  BlendMode blend_ = BlendMode::normal;
  bool textureOpaque_ = true;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<Cover> covers_;
  std::vector<unsigned char> hidden_;
  std::vector<Vertex> kept_;
  std::vector<Run> keptRuns_;
  long culled_ = 0;
  // The frame on screen.
  std::vector<Vertex> lastVertices_;
  std::vector<Run> lastRuns_;
  int lastWidth_ = -1, lastHeight_ = -1;
  PixelBox changed_;
  PixelBoxes changedBoxes_;
  std::vector<std::size_t> runOfTriangle_, lastRunOfTriangle_;
};

}  // namespace platform
