/*
 * Turns a tree of display objects into vertices for a frame and tests which objects a touch can
 * reach. Drawing runs down from emit() on a group, which multiplies its transform and opacity into
 * those of its children, to emitOwn() of each leaf, which feeds the FrameBuilder. Parents own
 * their children and children point back weakly; insert() and detach() change both links together.
 * Removal is final: a removed object is not drawn, takes no listeners and cannot be inserted
 * again. Sprites depend on advance() getting the same clock as play().
 */
#include "platform/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/FrameBuilder.h"
#include "platform/Resources.h"

namespace platform {

const char* blendName(BlendMode mode) {
  switch (mode) {
    case BlendMode::normal: return "normal";
    case BlendMode::multiply: return "multiply";
    case BlendMode::screen: return "screen";
    case BlendMode::add: return "add";
  }
  // Reached only by a value that matches none of the cases.
  return "normal";
}

const char* phaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::ended: return "ended";
    case TouchPhase::cancelled: return "cancelled";
  }
  return "began";
}

// --- DisplayObject ----------------------------------------------------------------------------

void DisplayObject::removeSelf() {
  if (removed_) return;
  // Keep ourselves alive while the parent lets go of us.
  auto self = shared_from_this();
  // Detaching comes first, because markRemoved() clears the link to the parent that is needed
  // here.
  if (auto p = parent_.lock()) p->detach(this);
  markRemoved();
}

// Leaves the parent's child list alone, so the caller must already have taken the object out of
// it. Dropping the listeners also frees whatever they hold.
void DisplayObject::markRemoved() {
  removed_ = true;
  touchListeners_.clear();
  parent_.reset();
}

void DisplayObject::toFront() {
  if (auto p = parent_.lock()) p->moveToFront(this);
}

void DisplayObject::toBack() {
  if (auto p = parent_.lock()) p->moveToBack(this);
}

Transform DisplayObject::contentTransform() const {
  Transform m = localTransform();
  // Each ancestor multiplies from the left, so a point goes through the object's own transform
  // first and the outermost group's last.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) m = p->localTransform() * m;
  return m;
}

Bounds DisplayObject::contentBounds() const {
  Bounds out;
  Bounds box = localBox();
  if (box.empty) return out;
  Transform m = contentTransform();
  // All four corners are needed because of rotation: a 10 x 10 square turned by 45 degrees has
  // bounds about 14.1 wide.
  out.add(m.apply({box.xMin, box.yMin}));
  out.add(m.apply({box.xMax, box.yMin}));
  out.add(m.apply({box.xMax, box.yMax}));
  out.add(m.apply({box.xMin, box.yMax}));
  return out;
}

void DisplayObject::addTouchListener(TouchListener listener) {
  if (removed_) return;
  touchListeners_.push_back(std::move(listener));
}

bool DisplayObject::dispatchTouch(const TouchEvent& event) {
  // A listener may remove the object or add listeners; walk a copy.
  std::erase_if(touchListeners_, [](const TouchListener& l) { return l.expired(); });
  // Listeners added during the walk go into the member list and hear only later touches.
  auto listeners = touchListeners_;
  TouchEvent e = event;
  e.target = this;
  for (auto& listener : listeners) {
    // If an earlier listener removed the object, the rest of the copy is not called and the touch
    // counts as handled.
    if (removed_) return true;
    if (listener(e)) return true;
  }
  return false;
}

// Opacity is multiplied up through the parents, so one fully transparent group shuts out
// everything in it unless the object itself has isHitTestable set. A hidden ancestor shuts it out
// even then.
bool DisplayObject::receivesTouches() const {
  if (removed_) return false;
  double effectiveAlpha = alpha;
  for (const DisplayObject* o = this; o;) {
    if (!o->isVisible) return false;
    auto p = o->parent_.lock();
    if (p) effectiveAlpha *= p->alpha;
    o = p.get();
  }
  return effectiveAlpha > 0 || isHitTestable;
}

bool DisplayObject::hits(Point content) const {
  Bounds box = localBox();
  if (box.empty) return false;
  // The point is brought into the object's own coordinates, so a rotated object is tested by its
  // true shape and not by its wider contentBounds(). An object scaled to nothing has no inverse
  // and is never hit.
  Transform m = contentTransform();
  if (m.determinant() == 0) return false;
  return box.contains(m.inverse().apply(content));
}

void DisplayObject::emit(FrameBuilder& out, const Transform& toPixels, float parentAlpha) const {
  if (!isVisible || removed_) return;
  // Opacities multiply down the tree: 0.5 inside a group of 0.5 gives 0.25. Each factor is clamped
  // first, so an alpha above 1 cannot brighten a faded parent's children.
  float a = parentAlpha * static_cast<float>(std::clamp(alpha, 0.0, 1.0));
  if (a <= 0) return;
  emitOwn(out, toPixels * localTransform(), a);
}

// --- Group --------------------------------------------------------------------------------------

void Group::insert(const std::shared_ptr<DisplayObject>& child) { insert(children_.size(), child); }

void Group::insert(std::size_t index, const std::shared_ptr<DisplayObject>& child) {
  // A refused insertion changes nothing: the child stays in the group it was in.
  if (!child || child.get() == this || child->removed_ || removed()) return;
  // A group cannot go inside its own descendant.
  for (auto p = std::static_pointer_cast<Group>(shared_from_this()); p; p = p->parent())
    if (p.get() == child.get()) return;
  // The argument may refer to the very element of the old parent's list that detach() erases, so a
  // separate handle keeps the child alive.
  auto keep = child;
  if (auto old = child->parent_.lock()) old->detach(child.get());
  // The index counts the list after the child has left it. With A, B, C in this group, inserting A
  // at 2 gives B, C, A. Larger values mean the end.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), keep);
  keep->parent_ = std::static_pointer_cast<Group>(shared_from_this());
}

void Group::remove(const std::shared_ptr<DisplayObject>& child) {
  if (child && child->parent().get() == this) child->removeSelf();
}

// Unlike remove(), this does not mark the child as removed, so it keeps its listeners and can be
// inserted again elsewhere.
void Group::takeOut(const std::shared_ptr<DisplayObject>& child) {
  if (child) detach(child.get());
}

void Group::detach(const DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  (*it)->parent_.reset();
  // This may drop the last handle and destroy the child, so the child must not be used afterwards
  // unless the caller holds one.
  children_.erase(it);
}

void Group::moveToFront(const DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  // Rotating keeps the others in order: A, B, C becomes B, C, A. Later children are emitted after
  // earlier ones, which puts the last in front.
  if (it != children_.end()) std::rotate(it, it + 1, children_.end());
}

void Group::moveToBack(const DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it != children_.end()) std::rotate(children_.begin(), it, it + 1);
}

void Group::markRemoved() {
  // The list is moved aside first, so the group is already empty while its children are being
  // marked.
  auto children = std::move(children_);
  children_.clear();
  for (auto& c : children) c->markRemoved();
  DisplayObject::markRemoved();
}

Bounds Group::contentBounds() const {
  Bounds b;
  // The children's bounds already include this group's transform, so it is not applied again here.
  // Hidden children count too.
  for (const auto& c : children_) b.add(c->contentBounds());
  return b;
}

bool Group::hits(Point content) const {
  for (const auto& c : children_)
    if (c->isVisible && c->hits(content)) return true;
  return false;
}

void Group::emit(FrameBuilder& out, const Transform& toPixels, float parentAlpha) const {
  if (!isVisible || removed()) return;
  float a = parentAlpha * static_cast<float>(std::clamp(alpha, 0.0, 1.0));
  if (a <= 0) return;
  Transform m = toPixels * localTransform();
  for (const auto& c : children_) c->emit(out, m, a);
}

// --- textured quads -----------------------------------------------------------------------------

Bounds TexturedQuad::localBox() const {
  // The anchor is the fraction of the size lying before the origin: a width of 100 spans -50 to 50
  // at anchor 0.5, and 0 to 100 at anchor 0.
  double x0 = -anchorX * width, y0 = -anchorY * height;
  return {x0, y0, x0 + width, y0 + height, false};
}

void TexturedQuad::emitQuad(FrameBuilder& out, const Transform& m, float opacity, TextureId tex,
                            float u0, float v0, float u1, float v1) const {
  Bounds b = localBox();
  out.setState(tex, blendMode);
  auto v = [&](double px, double py, float u, float w) {
    return out.makeVertex(m.apply({px, py}), u, w, fill, opacity, blendMode);
  };
  out.quad(v(b.xMin, b.yMin, u0, v0), v(b.xMax, b.yMin, u1, v0), v(b.xMax, b.yMax, u1, v1),
           v(b.xMin, b.yMax, u0, v1));
}

void Image::emitOwn(FrameBuilder& out, const Transform& m, float opacity) const {
  // An image whose file failed to load takes its place in the tree but draws nothing.
  if (!loaded) return;
  emitQuad(out, m, opacity, texture, u0, v0, u1, v1);
}

// --- Sprite -------------------------------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
  // From here on there is at least one sequence, and each has at least one frame. sheetFrame()
  // indexes and advance() divides by the frame count relying on this.
  if (sequences_.empty()) sequences_.push_back({"default", {1}, 0, 0});
  for (auto& s : sequences_)
    if (s.frames.empty()) s.frames.push_back(1);
  int f = sheetFrame();
  if (sheet_ && sheet_->has(f)) {
    width = sheet_->frames[f - 1].width;
    height = sheet_->frames[f - 1].height;
  }
}

// A known name rewinds to the first frame and stops, so play() has to follow. An unknown name
// changes nothing, and the current sequence goes on playing.
void Sprite::setSequence(const std::string& sequenceName) {
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name == sequenceName) {
      current_ = i;
      frame_ = 1;
      loopsDone_ = 0;
      playing_ = false;
      return;
    }
  }
}

double Sprite::frameTime() const {
  const auto& s = sequences_[current_];
  // The sequence's time covers one whole pass: 500 over 10 frames gives 50 each. Without a time,
  // thirty frames pass in 1000 clock units. The lower limit of 1 keeps the divisions by this value
  // sound.
  double per = s.time > 0 ? s.time / static_cast<double>(s.frames.size()) : 1000.0 / 30.0;
  return std::max(per, 1.0);
}

void Sprite::play(double now) {
  if (removed()) return;
  playing_ = true;
  startedAt_ = now;
  // Playing goes on from the current frame, so play() after pause() resumes where the sprite
  // stood, but the loops are counted afresh.
  startFrame_ = frame_;
  loopsDone_ = 0;
  if (onSpriteEvent) onSpriteEvent("began");
}

void Sprite::pause() { playing_ = false; }

void Sprite::setFrame(int frameInSequence) {
  int n = static_cast<int>(sequences_[current_].frames.size());
  // Out-of-range numbers go to the nearest end, which keeps the index in sheetFrame() valid.
  frame_ = std::clamp(frameInSequence, 1, n);
  playing_ = false;
}

int Sprite::sheetFrame() const { return sequences_[current_].frames[frame_ - 1]; }

std::string Sprite::frameName() const { return sheet_ ? sheet_->nameOf(sheetFrame()) : std::to_string(sheetFrame()); }

void Sprite::advance(double now) {
  if (!playing_ || removed()) return;
  const auto& s = sequences_[current_];
  long n = static_cast<long>(s.frames.size());
  // The frame is worked out from the start time and not added up, so a late call skips frames
  // instead of slowing down. With 4 frames of 50 each, started on frame 3, 160 later gives 3
  // steps, position 5, one loop done and frame 2.
  long steps = static_cast<long>((now - startedAt_) / frameTime());
  long position = (startFrame_ - 1) + steps;
  long loops = position / n;
  // Starting partway uses up part of the first loop. At the end the last frame stays showing.
  if (s.loopCount > 0 && loops >= s.loopCount) {
    frame_ = static_cast<int>(n);
    playing_ = false;
    // The state is settled before the call and not touched after it, so the callback may call
    // play() again.
    if (onSpriteEvent) onSpriteEvent("ended");
    return;
  }
  frame_ = static_cast<int>(position % n) + 1;
  // Several passes within one call bring a single "loop" event.
  if (loops > loopsDone_) {
    loopsDone_ = static_cast<int>(loops);
    if (onSpriteEvent) onSpriteEvent("loop");
  }
}

bool DisplayObject::isShownUnder(const Group& root) const {
  if (removed()) return false;
  std::shared_ptr<Group> holder;  // keeps each parent alive while it is looked at
  for (const DisplayObject* o = this; o; o = holder.get()) {
    // This test comes before the comparison with the root, so a hidden or transparent root also
    // means not shown. Leaving the tree without meeting the root gives false.
    if (!o->isVisible || o->alpha <= 0) return false;
    if (o == &root) return true;
    holder = o->parent();
  }
  return false;
}

double Sprite::nextStep(double now) const {
  // The result lies after now: with frames of 50 from a start at 1000, 1120 gives 1150, and 1150
  // itself gives 1200.
  double steps = std::floor(std::max(0.0, now - startedAt_) / frameTime());
  return startedAt_ + (steps + 1) * frameTime();
}

void Sprite::emitOwn(FrameBuilder& out, const Transform& m, float opacity) const {
  if (!sheet_ || !sheet_->image.ok()) return;
  int f = sheetFrame();
  if (!sheet_->has(f)) return;
  float u0, v0, u1, v1;
  sheet_->uv(f, u0, v0, u1, v1);
  // The quad has the sprite's own width and height, set from its first frame, so a frame of
  // another size is stretched to fit.
  emitQuad(out, m, opacity, sheet_->image.texture, u0, v0, u1, v1);
}

// --- shapes -------------------------------------------------------------------------------------

Bounds Rect::localBox() const {
  double x0 = -anchorX * width, y0 = -anchorY * height;
  return {x0, y0, x0 + width, y0 + height, false};
}

namespace {
void solidQuad(FrameBuilder& out, const Transform& m, const Color& c, float alpha, BlendMode blend,
               double x0, double y0, double x1, double y1) {
  out.solidQuad(m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1}), c, alpha, blend);
}

void strokeBox(FrameBuilder& out, const Transform& m, const Color& c, float alpha, BlendMode blend,
               const Bounds& b, double w) {
  // The stroke straddles the edge, half inside and half outside.
  double h = w / 2;
  // The top and bottom strips take in the corners and the side strips fit between them, so a
  // translucent stroke is not painted twice there.
  solidQuad(out, m, c, alpha, blend, b.xMin - h, b.yMin - h, b.xMax + h, b.yMin + h);
  solidQuad(out, m, c, alpha, blend, b.xMin - h, b.yMax - h, b.xMax + h, b.yMax + h);
  solidQuad(out, m, c, alpha, blend, b.xMin - h, b.yMin + h, b.xMin + h, b.yMax - h);
  solidQuad(out, m, c, alpha, blend, b.xMax - h, b.yMin + h, b.xMax + h, b.yMax - h);
}
}  // namespace

void Rect::emitOwn(FrameBuilder& out, const Transform& m, float opacity) const {
  Bounds b = localBox();
  if (fill.a > 0) solidQuad(out, m, fill, opacity, blendMode, b.xMin, b.yMin, b.xMax, b.yMax);
  if (strokeWidth > 0) strokeBox(out, m, stroke, opacity, blendMode, b, strokeWidth);
}

void RoundedRect::emitOwn(FrameBuilder& out, const Transform& m, float opacity) const {
  Bounds b = localBox();
  // The radius is at most half the shorter side: 30 on a 100 x 40 box becomes 20. Past the next
  // line both sides are above zero, so v() can divide by them.
  double r = std::clamp(cornerRadius, 0.0, std::min(width, height) / 2);
  if (r <= 0) return Rect::emitOwn(out, m, opacity);
  out.setState(kWhiteTexture, blendMode);
  auto v = [&](double px, double py) {
    float u = static_cast<float>((px - b.xMin) / width), w = static_cast<float>((py - b.yMin) / height);
    return out.makeVertex(m.apply({px, py}), u, w, fill, opacity, blendMode);
  };
  // A fan around the centre over the outline: corners as arcs of eight segments.
  constexpr int kSegments = 8;
  std::vector<Point> outline;
  const Point centres[4] = {{b.xMax - r, b.yMin + r}, {b.xMax - r, b.yMax - r},
                            {b.xMin + r, b.yMax - r}, {b.xMin + r, b.yMin + r}};
  for (int corner = 0; corner < 4; ++corner) {
    double start = -90.0 + 90.0 * corner;
    // Both ends of each arc are included, giving 9 points a corner and 36 in all. The straight
    // edges are the gaps between one arc's last point and the next one's first.
    for (int s = 0; s <= kSegments; ++s) {
      double ang = (start + 90.0 * s / kSegments) * M_PI / 180.0;
      outline.push_back({centres[corner].x + r * std::cos(ang), centres[corner].y + r * std::sin(ang)});
    }
  }
  if (fill.a > 0) {
    // Upright strips for the body and a small fan per corner: rasterisers that are not
    // watertight leave seams along long fan edges, never along rectangle edges.
    solidQuad(out, m, fill, opacity, blendMode, b.xMin + r, b.yMin, b.xMax - r, b.yMax);
    // The side strips leave out the corners: for a 100 x 40 box with radius 10, each is 10 wide
    // and 20 high, beside a middle strip of 80 x 40.
    solidQuad(out, m, fill, opacity, blendMode, b.xMin, b.yMin + r, b.xMin + r, b.yMax - r);
    solidQuad(out, m, fill, opacity, blendMode, b.xMax - r, b.yMin + r, b.xMax, b.yMax - r);
    out.setState(kWhiteTexture, blendMode);
    for (int corner = 0; corner < 4; ++corner) {
      const Point& centre = centres[corner];
      for (int seg = 0; seg < kSegments; ++seg) {
        const Point& p = outline[corner * (kSegments + 1) + seg];
        const Point& q = outline[corner * (kSegments + 1) + seg + 1];
        out.triangle(v(centre.x, centre.y), v(p.x, p.y), v(q.x, q.y));
      }
    }
  }
  if (strokeWidth > 0) {
    double h = strokeWidth / 2;
    // One quad joins each outline point to the next, straight edges included, and the modulo in
    // grow() closes the ring from point 35 back to point 0.
    for (std::size_t i = 0; i < outline.size(); ++i) {
      // Each outline point moves along the radius of its own corner.
      auto grow = [&](std::size_t index, double by) {
        Point o = outline[index % outline.size()];
        int corner = static_cast<int>((index % outline.size()) / (kSegments + 1));
        double dx = o.x - centres[corner].x, dy = o.y - centres[corner].y;
        double len = std::hypot(dx, dy);
        if (len == 0) return o;
        return Point{o.x + dx / len * by, o.y + dy / len * by};
      };
      Point po = grow(i, h), pi = grow(i, -h), qo = grow(i + 1, h), qi = grow(i + 1, -h);
      out.solidQuad(m.apply(po), m.apply(qo), m.apply(qi), m.apply(pi), stroke, opacity, blendMode);
    }
  }
}

// The box covers the points alone and leaves out the thickness of the stroke.
Bounds Line::localBox() const {
  Bounds b;
  for (const auto& p : points) b.add(p);
  return b;
}

void Line::emitOwn(FrameBuilder& out, const Transform& m, float opacity) const {
  if (points.size() < 2) return;
  double h = strokeWidth / 2;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Point p = points[i], q = points[i + 1];
    double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    // Two equal points have no direction, and dividing by their distance would spoil the vertices.
    if (len == 0) continue;
    // This is the sideways offset of half the stroke: from (0,0) to (10,0) at width 4 it is (0,2),
    // so the quad spans -2 to 2 across the line. Its colour comes from fill.
    double nx = -dy / len * h, ny = dx / len * h;
    out.solidQuad(m.apply({p.x + nx, p.y + ny}), m.apply({q.x + nx, q.y + ny}), m.apply({q.x - nx, q.y - ny}),
                  m.apply({p.x - nx, p.y - ny}), fill, opacity, blendMode);
  }
}

// --- Text ---------------------------------------------------------------------------------------

Text::Text(std::shared_ptr<Resources> resources, std::string text, std::string font, double size,
           double wrapWidth, TextAlign align)
    : resources_(std::move(resources)), text_(std::move(text)), font_(std::move(font)),
      size_(size), wrapWidth_(wrapWidth), align_(align) {
  render();
}

Text::~Text() { release(); }

// The text owns its texture. Setting the handle to 0 keeps the destructor from destroying it a
// second time after markRemoved().
void Text::release() {
  if (texture_ && resources_) resources_->graphics().destroyTexture(texture_);
  texture_ = 0;
}

void Text::render() {
  release();
  width_ = height_ = 0;
  if (!resources_) return;
  double ppu = resources_->pixelsPerUnit();
  TextRequest req;
  req.fontFile = resources_->fontFile(font_);
  // Letters are drawn at the screen's own resolution and measured back in content units: size 20
  // at 2 pixels per unit is drawn at 40, and a result 300 pixels wide counts as 150.
  req.pixelSize = std::max(1, static_cast<int>(std::lround(size_ * ppu)));
  req.text = text_;
  req.wrapPixels = wrapWidth_ > 0 ? static_cast<int>(std::lround(wrapWidth_ * ppu)) : 0;
  req.align = align_;
  TextureSize px;
  texture_ = resources_->graphics().renderText(req, px);
  width_ = px.w / ppu;
  height_ = px.h / ppu;
}

void Text::setText(const std::string& text) {
  // An unchanged text keeps its texture, so setting the same value every frame costs no rendering.
  if (removed() || text == text_) return;
  text_ = text;
  render();
}

void Text::setSize(double size) {
  if (removed() || size == size_) return;
  size_ = size;
  render();
}

Bounds Text::localBox() const {
  double x0 = -anchorX * width_, y0 = -anchorY * height_;
  return {x0, y0, x0 + width_, y0 + height_, false};
}

void Text::markRemoved() {
  // The texture goes at once, even if someone still holds a handle to the removed text.
  release();
  DisplayObject::markRemoved();
}

void Text::emitOwn(FrameBuilder& out, const Transform& m, float opacity) const {
  if (!texture_ || !resources_) return;
  Bounds b = localBox();
  out.setState(texture_, blendMode);
  // Offsets are added before the transform, so halo and emboss scale and turn with the letters.
  auto quadAt = [&](double dx, double dy, const Color& c, float a) {
    auto v = [&](double px, double py, float u, float w) {
      return out.makeVertex(m.apply({px + dx, py + dy}), u, w, c, a, blendMode);
    };
    out.quad(v(b.xMin, b.yMin, 0, 0), v(b.xMax, b.yMin, 1, 0), v(b.xMax, b.yMax, 1, 1),
             v(b.xMin, b.yMax, 0, 1));
  };
  if (halo.alpha > 0 && halo.radius > 0) {
    // Copies of the letters on two rings of eight: where many overlap, next to the strokes, the
    // ring is dark; towards its edge only a few do.
    constexpr double kDiagonal = 0.7071067811865476;
    const std::pair<double, double> directions[] = {{1, 0}, {kDiagonal, kDiagonal}, {0, 1}, {-kDiagonal, kDiagonal},
                                                    {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
    for (double r : {halo.radius, halo.radius / 2})
      for (auto [dx, dy] : directions) quadAt(dx * r, dy * r, halo.colour, opacity * halo.alpha);
  }
  if (embossed) {
    quadAt(1, 1, Color{1, 1, 1, 1}, opacity * 0.45f);
    quadAt(-1, -1, Color{0, 0, 0, 1}, opacity * 0.3f);
  }
  // The letters come last so that they lie over their halo and emboss.
  quadAt(0, 0, fill, opacity);
}

}  // namespace platform
