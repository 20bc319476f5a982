#include "platform/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/DisplayObject.h"

namespace platform {

namespace {

// Covers smaller than this share of the output hide too little to pay for looking.
constexpr double kSmallestCover = 1.0 / 16;
// Enough for a background, a board and a panel; a frame rarely has more large opaque areas.
constexpr std::size_t kMostCovers = 8;
// Each changed box draws the frame's calls once more: boxes whose union costs fewer extra pixels
// than this are drawn as one, and a frame has at most this many.
constexpr int kPixelsOfABox = 8192;
constexpr std::size_t kMostBoxes = 4;

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// What drawing the two as one costs beyond drawing each.
long extraPixels(const PixelBox& a, const PixelBox& b) {
  return long(unite(a, b).area()) - a.area() - b.area();
}

bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

}  // namespace

Vertex FrameBuilder::makeVertex(Point p, float u, float v, const Color& c, float alpha, BlendMode blend) const {
  float a = c.a * alpha;
  bool weighted = premultiplied_ || blend == BlendMode::multiply || blend == BlendMode::screen;
  float k = weighted ? a : 1.f;
  return {static_cast<float>(p.x), static_cast<float>(p.y), channelByte(c.r * k), channelByte(c.g * k), channelByte(c.b * k),
          channelByte(a), u, v};
}

bool FrameBuilder::build(const Graphics& graphics, const DisplayObject& root, const Transform& contentToPixels,
                         int outputWidth, int outputHeight) {
  graphics_ = &graphics;
  premultiplied_ = graphics.premultipliedAlpha();
  width_ = outputWidth;
  height_ = outputHeight;
  vertices_.clear();
  runs_.clear();
  covers_.clear();
  culled_ = 0;
  texture_ = kWhiteTexture;
  blend_ = BlendMode::normal;
  textureOpaque_ = graphics.isOpaque(kWhiteTexture);
  root.emit(*this, contentToPixels, 1.f);
  cullCovered();
  graphics_ = nullptr;
  bool same = width_ == lastWidth_ && height_ == lastHeight_ && runs_ == lastRuns_ && sameVertices(vertices_, lastVertices_);
  changedBoxes_.clear();
  changed_ = {};
  if (!same) findChangedBoxes();
  return !same;
}

void FrameBuilder::noteRunOfEachTriangle(const std::vector<Run>& runs, std::vector<std::size_t>& out) {
  out.clear();
  for (std::size_t r = 0; r < runs.size(); ++r) out.insert(out.end(), runs[r].count / 3, r);
}

bool FrameBuilder::sameTriangle(std::size_t now, std::size_t before) const {
  const Run& a = runs_[runOfTriangle_[now]];
  const Run& b = lastRuns_[lastRunOfTriangle_[before]];
  return a.texture == b.texture && a.blend == b.blend && a.opaque == b.opaque &&
         std::memcmp(&vertices_[now * 3], &lastVertices_[before * 3], 3 * sizeof(Vertex)) == 0;
}

// A pixel outside every triangle that differs between the two frames is covered by the same
// triangles, in the same order and state, in both: it keeps its colour. The frames are lined up
// by their common start and end; a middle of the same length is compared triangle by triangle,
// so that a few things changing in different places (a tile, a timer) give boxes round each
// rather than round everything drawn between them.
void FrameBuilder::findChangedBoxes() {
  if (width_ != lastWidth_ || height_ != lastHeight_) {
    changed_ = wholeOutput();
    changedBoxes_.push_back(changed_);
    return;
  }
  noteRunOfEachTriangle(runs_, runOfTriangle_);
  noteRunOfEachTriangle(lastRuns_, lastRunOfTriangle_);
  const std::size_t now = runOfTriangle_.size(), before = lastRunOfTriangle_.size();
  std::size_t head = 0, tail = 0;
  while (head < now && head < before && sameTriangle(head, head)) ++head;
  while (tail < now - head && tail < before - head && sameTriangle(now - 1 - tail, before - 1 - tail)) ++tail;
  if (now == before) {
    for (std::size_t t = head; t < now - tail; ++t)
      if (!sameTriangle(t, t)) addChanged(&vertices_[t * 3]), addChanged(&lastVertices_[t * 3]);
  } else {
    addUnmatched(head, now - tail, head, before - tail);
  }
  while (changedBoxes_.size() > kMostBoxes) mergeCheapestPair();
  for (const PixelBox& b : changedBoxes_) changed_ = changed_.empty() ? b : unite(changed_, b);
}

// A middle of another length: what one frame has and the other has not (a tile gone, a caption
// come) is found by looking a little ahead in each for where the two agree again, so that what
// stayed the same after it is not taken as changed. Any triangles the frames share in the same
// order will do: a pixel that only those cover comes out the same.
void FrameBuilder::addUnmatched(std::size_t now, std::size_t nowEnd, std::size_t before, std::size_t beforeEnd) {
  constexpr std::size_t kLookAhead = 16;
  while (now < nowEnd && before < beforeEnd) {
    if (sameTriangle(now, before)) {
      ++now, ++before;
      continue;
    }
    auto gone = [&](std::size_t k) { return before + k < beforeEnd && sameTriangle(now, before + k); };
    auto come = [&](std::size_t k) { return now + k < nowEnd && sameTriangle(now + k, before); };
    std::size_t k = 1;
    while (k <= kLookAhead && !gone(k) && !come(k)) ++k;
    if (k > kLookAhead) {
      addChanged(&vertices_[now++ * 3]);  // one triangle in the place of another
      addChanged(&lastVertices_[before++ * 3]);
    } else if (gone(k)) {
      for (std::size_t end = before + k; before < end; ++before) addChanged(&lastVertices_[before * 3]);
    } else {
      for (std::size_t end = now + k; now < end; ++now) addChanged(&vertices_[now * 3]);
    }
  }
  for (; now < nowEnd; ++now) addChanged(&vertices_[now * 3]);
  for (; before < beforeEnd; ++before) addChanged(&lastVertices_[before * 3]);
}

// Adds the pixels of a triangle to the changed boxes, drawn as one with a box where that costs
// few extra pixels (one it lies in, close to or mostly over); boxes that then qualify become one
// too. Boxes that only cross (the sides of a frame round the screen) stay apart: drawing the
// frame in each gives the crossing the same pixels twice.
void FrameBuilder::addChanged(const Vertex* triangle) {
  Bounds bounds;
  for (int i = 0; i < 3; ++i) bounds.add(Point{triangle[i].x, triangle[i].y});
  // Whole pixels round the triangle, and one more: smooth sampling at an edge stays inside it.
  int x0 = std::max(0, static_cast<int>(std::floor(bounds.xMin)) - 1);
  int y0 = std::max(0, static_cast<int>(std::floor(bounds.yMin)) - 1);
  int x1 = std::min(width_, static_cast<int>(std::ceil(bounds.xMax)) + 1);
  int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.yMax)) + 1);
  if (x1 <= x0 || y1 <= y0) return;
  PixelBox box{x0, y0, x1 - x0, y1 - y0};
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < changedBoxes_.size(); ++i) {
      if (extraPixels(box, changedBoxes_[i]) < kPixelsOfABox) {
        box = unite(box, changedBoxes_[i]);
        changedBoxes_.erase(changedBoxes_.begin() + long(i));
        merged = true;
        break;
      }
    }
  }
  changedBoxes_.push_back(box);
  // Many changes all over (a scene sliding in) keep the list short while it grows.
  if (changedBoxes_.size() > 2 * kMostBoxes) mergeCheapestPair();
}

void FrameBuilder::mergeCheapestPair() {
  std::size_t best = 0, other = 1;
  long cheapest = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < changedBoxes_.size(); ++i)
    for (std::size_t j = i + 1; j < changedBoxes_.size(); ++j)
      if (long extra = extraPixels(changedBoxes_[i], changedBoxes_[j]); extra < cheapest)
        cheapest = extra, best = i, other = j;
  changedBoxes_[best] = unite(changedBoxes_[best], changedBoxes_[other]);
  changedBoxes_.erase(changedBoxes_.begin() + long(other));
}

bool FrameBuilder::hides(const PixelBox& box) const {
  // A renderer may leave the pixel on a cover's edge to what lies beside it: only pixels a whole
  // pixel inside the edge count.
  return std::any_of(covers_.begin(), covers_.end(), [&box](const Cover& c) {
    return c.x0 + 1 <= float(box.x) && c.y0 + 1 <= float(box.y) && float(box.x + box.w) <= c.x1 - 1 &&
           float(box.y + box.h) <= c.y1 - 1;
  });
}

void FrameBuilder::submit(Graphics& graphics) {
  for (const Run& r : runs_)
    graphics.drawTriangles(r.texture, r.blend, r.opaque, vertices_.data() + r.first, static_cast<int>(r.count));
  takeAsShown();
}

void FrameBuilder::takeAsShown() {
  lastVertices_.assign(vertices_.begin(), vertices_.end());
  lastRuns_.assign(runs_.begin(), runs_.end());
  lastWidth_ = width_;
  lastHeight_ = height_;
}

void FrameBuilder::draw(Graphics& graphics, const DisplayObject& root, const Transform& contentToPixels,
                        int outputWidth, int outputHeight) {
  build(graphics, root, contentToPixels, outputWidth, outputHeight);
  submit(graphics);
}

void FrameBuilder::setState(TextureId texture, BlendMode blend) {
  if (texture == texture_ && blend == blend_) return;
  if (texture != texture_) textureOpaque_ = graphics_ && graphics_->isOpaque(texture);
  texture_ = texture;
  blend_ = blend;
}

void FrameBuilder::useRun(bool opaque) {
  if (!runs_.empty()) {
    const Run& r = runs_.back();
    if (r.texture == texture_ && r.blend == blend_ && r.opaque == opaque) return;
  }
  runs_.push_back({texture_, blend_, opaque, vertices_.size(), 0});
}

bool FrameBuilder::opaqueVertices(const Vertex* v, int n) const {
  if (!textureOpaque_ || blend_ != BlendMode::normal) return false;
  for (int i = 0; i < n; ++i)
    if (v[i].a != 255) return false;
  return true;
}

void FrameBuilder::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  const Vertex v[3] = {a, b, c};
  useRun(opaqueVertices(v, 3));
  vertices_.insert(vertices_.end(), {a, b, c});
  runs_.back().count += 3;
}

void FrameBuilder::quad(const Vertex& tl, const Vertex& tr, const Vertex& br, const Vertex& bl) {
  const Vertex v[4] = {tl, tr, br, bl};
  bool opaque = opaqueVertices(v, 4);
  useRun(opaque);
  if (opaque) {
    // Only upright rectangles hide what lies under them in a way that is cheap to prove.
    bool upright = tl.y == tr.y && bl.y == br.y && tl.x == bl.x && tr.x == br.x;
    bool sideways = tl.x == tr.x && bl.x == br.x && tl.y == bl.y && tr.y == br.y;
    if (upright || sideways) noteCover(tl, br);
  }
  vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
  runs_.back().count += 6;
}

void FrameBuilder::solidQuad(Point tl, Point tr, Point br, Point bl, const Color& c, float alpha, BlendMode blend) {
  setState(kWhiteTexture, blend);
  quad(makeVertex(tl, 0, 0, c, alpha, blend), makeVertex(tr, 1, 0, c, alpha, blend), makeVertex(br, 1, 1, c, alpha, blend),
       makeVertex(bl, 0, 1, c, alpha, blend));
}

void FrameBuilder::noteCover(const Vertex& a, const Vertex& b) {
  Cover c{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), vertices_.size()};
  double area = double(c.x1 - c.x0) * double(c.y1 - c.y0);
  // The first cover hides nothing drawn, but what the window held before it (see hides).
  if (area < kSmallestCover * width_ * height_) return;
  // A cover that reaches past an edge of the output hides everything beyond that edge too.
  constexpr float far = std::numeric_limits<float>::infinity();
  if (c.x0 <= 0) c.x0 = -far;
  if (c.y0 <= 0) c.y0 = -far;
  if (c.x1 >= static_cast<float>(width_)) c.x1 = far;
  if (c.y1 >= static_cast<float>(height_)) c.y1 = far;
  if (covers_.size() < kMostCovers) {
    covers_.push_back(c);
    return;
  }
  // Keep the largest: swap out the smallest when this one is larger.
  auto areaOf = [](const Cover& k) { return double(k.x1 - k.x0) * double(k.y1 - k.y0); };
  auto smallest = std::min_element(covers_.begin(), covers_.end(),
                                   [&](const Cover& p, const Cover& q) { return areaOf(p) < areaOf(q); });
  if (areaOf(*smallest) < areaOf(c)) *smallest = c;
}

void FrameBuilder::cullCovered() {
  if (covers_.empty()) return;
  std::size_t triangles = vertices_.size() / 3;
  hidden_.assign(triangles, 0);
  auto inside = [](const Cover& c, const Vertex& v) { return v.x >= c.x0 && v.x <= c.x1 && v.y >= c.y0 && v.y <= c.y1; };
  for (const Cover& c : covers_) {
    for (std::size_t t = 0; t * 3 < c.before; ++t) {
      const Vertex* v = &vertices_[t * 3];
      if (!hidden_[t] && inside(c, v[0]) && inside(c, v[1]) && inside(c, v[2])) {
        hidden_[t] = 1;
        ++culled_;
      }
    }
  }
  if (culled_ == 0) return;
  kept_.clear();
  keptRuns_.clear();
  for (const Run& r : runs_) {
    std::size_t start = kept_.size();
    for (std::size_t i = r.first; i < r.first + r.count; i += 3)
      if (!hidden_[i / 3]) kept_.insert(kept_.end(), vertices_.begin() + long(i), vertices_.begin() + long(i + 3));
    std::size_t count = kept_.size() - start;
    if (count == 0) continue;
    // Neighbours that met over a hidden run draw in one call.
    if (!keptRuns_.empty()) {
      Run& last = keptRuns_.back();
      if (last.texture == r.texture && last.blend == r.blend && last.opaque == r.opaque) {
        last.count += count;
        continue;
      }
    }
    keptRuns_.push_back({r.texture, r.blend, r.opaque, start, count});
  }
  vertices_.swap(kept_);
  runs_.swap(keptRuns_);
}

}  // namespace platform
