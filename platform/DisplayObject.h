#pragma once
// The display tree: groups own their children; everything else holds shared or weak pointers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Lifetime.h"
#include "platform/Touch.h"
#include "platform/Types.h"

namespace platform {

class Group;
class FrameBuilder;
class Resources;
struct ImageSheet;

using TouchListener = Callback<bool(const TouchEvent&)>;

// How a keyboard reaches an object that a finger can touch: a button takes the focus ring and
// Return presses it; the default button is what Return presses while no ring shows.
enum class KeyRole { none, button, defaultButton };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject() = default;
  virtual const char* typeName() const = 0;

  std::string name;
  double x = 0, y = 0;
  double xScale = 1, yScale = 1;
  double rotation = 0;  // degrees, clockwise on screen
  double anchorX = 0.5, anchorY = 0.5;
  double alpha = 1;
  bool isVisible = true;
  bool isHitTestable = false;
  BlendMode blendMode = BlendMode::normal;
  Color fill{1, 1, 1, 1};  // tints images and texts, colours shapes
  KeyRole keyRole = KeyRole::none;
  // A zone that only catches touches and draws nothing of its own: the focus ring goes round
  // what shows inside it, not round the zone.
  bool isTouchZone = false;

  void setFillColor(int r, int g, int b, int a = 255) { fill = Color::rgb255(r, g, b, a); }
  void translate(double dx, double dy) { x += dx, y += dy; }
  void scale(double sx, double sy) { xScale *= sx, yScale *= sy; }

  // Detaches the object and makes it inert: it draws nothing, hits nothing, its listeners are
  // gone and tweens on it stop at their next step. Children go with it.
  void removeSelf();
  bool removed() const { return removed_; }
  std::shared_ptr<Group> parent() const { return parent_.lock(); }
  // Inside root, and it and every group on the way visible and not fully transparent.
  bool isShownUnder(const Group& root) const;
  void toFront();
  void toBack();

  // The own box before transforms, in local units (anchor applied); empty for groups.
  virtual Bounds localBox() const { return {}; }
  Transform localTransform() const { return Transform::make(x, y, rotation, xScale, yScale); }
  Transform contentTransform() const;
  virtual Bounds contentBounds() const;
  Point localToContent(Point local) const { return contentTransform().apply(local); }
  Point contentToLocal(Point content) const { return contentTransform().inverse().apply(content); }

  void addTouchListener(TouchListener listener);
  void clearTouchListeners() { touchListeners_.clear(); }
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  // Offers the event to each listener in turn; true when one claimed it.
  bool dispatchTouch(const TouchEvent& event);
  // Visible along its whole ancestry and either seen (alpha above 0) or hit-testable.
  bool receivesTouches() const;
  virtual bool hits(Point content) const;

  virtual void emit(FrameBuilder& out, const Transform& toPixels, float parentAlpha) const;

 protected:
  virtual void emitOwn(FrameBuilder&, const Transform&, float) const {}
  virtual void markRemoved();

 private:
  friend class Group;
  std::weak_ptr<Group> parent_;
  bool removed_ = false;
  std::vector<TouchListener> touchListeners_;
};

class Group : public DisplayObject {
 public:
  const char* typeName() const override { return "group"; }
  Group() { anchorX = anchorY = 0; }

  // A modal group is a panel that lies over everything drawn behind it: while it is visible,
  // however it is moved, scaled or faded, a touch that none of its own contents claims goes
  // no further back, wherever on the screen it lands.
  bool isModal = false;

  // A group that clips gives its children, and itself, only the touches that land inside this
  // box of its own units: contents slid outside a window stay visible there but take nothing.
  std::optional<Bounds> touchClip;

  // The back action of a panel built on this group (Escape, a phone's back key, a pad's B):
  // asked while the group is shown and nothing shown in front of it took the action first;
  // true when it acted. See Platform::goBack.
  Callback<bool()> onBack;

  // Takes the object out of any other group first; an object removed with removeSelf stays out.
  void insert(const std::shared_ptr<DisplayObject>& child);
  void insert(std::size_t index, const std::shared_ptr<DisplayObject>& child);
  void remove(const std::shared_ptr<DisplayObject>& child);
  // Takes a child out without making it inert, so that it can be inserted again later.
  void takeOut(const std::shared_ptr<DisplayObject>& child);
  std::size_t numChildren() const { return children_.size(); }
  const std::shared_ptr<DisplayObject>& child(std::size_t i) const { return children_[i]; }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  void moveToFront(const DisplayObject* child);
  void moveToBack(const DisplayObject* child);

  // The union of the children's boxes.
  Bounds contentBounds() const override;
  bool hits(Point content) const override;
  void emit(FrameBuilder& out, const Transform& toPixels, float parentAlpha) const override;

 protected:
  void markRemoved() override;

 private:
  friend class DisplayObject;
  void detach(const DisplayObject* child);
  std::vector<std::shared_ptr<DisplayObject>> children_;
};

// Shared by images and sprites: a textured quad of a given size.
class TexturedQuad : public DisplayObject {
 public:
  double width = 0, height = 0;
  Bounds localBox() const override;

 protected:
  void emitQuad(FrameBuilder& out, const Transform& m, float opacity, TextureId tex, float u0, float v0,
                float u1, float v1) const;
};

class Image : public TexturedQuad {
 public:
  const char* typeName() const override { return "image"; }
  TextureId texture = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  std::string frameName;   // for sheet frames: the name a dump shows
  std::string file;        // for file images: the name it was loaded under
  bool loaded = false;     // false when the file was missing: the image draws nothing

 protected:
  void emitOwn(FrameBuilder& out, const Transform& m, float opacity) const override;
};

struct SpriteSequence {
  std::string name;
  std::vector<int> frames;  // 1-based sheet frame indices
  double time = 0;          // ms for the whole sequence; 0 means 1000 ms / 30 frames per frame
  int loopCount = 0;        // 0 loops for ever
};

class Sprite : public TexturedQuad {
 public:
  const char* typeName() const override { return "sprite"; }
  Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences);

  void setSequence(const std::string& name);
  void play(double now);
  void pause();
  void setFrame(int frameInSequence);  // 1-based within the current sequence
  const std::string& sequence() const { return sequences_[current_].name; }
  int frame() const { return frame_; }  // 1-based within the sequence
  int sheetFrame() const;               // 1-based in the sheet
  bool isPlaying() const { return playing_; }
  std::string frameName() const;
  // Called once a frame by the platform while the sprite plays.
  void advance(double now);
  // When the sprite playing at clock time now next moves on a frame (or ends a loop).
  double nextStep(double now) const;
  std::function<void(const char* phase)> onSpriteEvent;  // "began", "loop", "ended"

 protected:
  void emitOwn(FrameBuilder& out, const Transform& m, float opacity) const override;

 private:
  double frameTime() const;
  std::shared_ptr<const ImageSheet> sheet_;
  std::vector<SpriteSequence> sequences_;
  std::size_t current_ = 0;
  int frame_ = 1;
  int loopsDone_ = 0;
  bool playing_ = false;
  double startedAt_ = 0;
  int startFrame_ = 1;
};

class Rect : public DisplayObject {
 public:
  const char* typeName() const override { return "rect"; }
  double width = 0, height = 0;
  double strokeWidth = 0;
  Color stroke{1, 1, 1, 1};
  void setStrokeColor(int r, int g, int b, int a = 255) { stroke = Color::rgb255(r, g, b, a); }
  Bounds localBox() const override;

 protected:
  void emitOwn(FrameBuilder& out, const Transform& m, float opacity) const override;
};

class RoundedRect : public Rect {
 public:
  const char* typeName() const override { return "roundedRect"; }
  double cornerRadius = 0;

 protected:
  void emitOwn(FrameBuilder& out, const Transform& m, float opacity) const override;
};

class Line : public DisplayObject {
 public:
  const char* typeName() const override { return "line"; }
  Line() { anchorX = anchorY = 0; }
  std::vector<Point> points;  // local coordinates
  double strokeWidth = 1;
  void append(Point p) { points.push_back(p); }
  Bounds localBox() const override;

 protected:
  void emitOwn(FrameBuilder& out, const Transform& m, float opacity) const override;
};

class Text : public DisplayObject {
 public:
  const char* typeName() const override { return "text"; }
  Text(std::shared_ptr<Resources> resources, std::string text, std::string font, double size,
       double wrapWidth = 0, TextAlign align = TextAlign::left);
  ~Text() override;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::string& font() const { return font_; }
  double size() const { return size_; }
  void setSize(double size);
  bool embossed = false;
  // A soft dark ring under the letters, dense at their strokes and fading within the radius (in
  // the text's own units): what lets thin light letters read on light colour. Off at alpha 0.
  struct Halo {
    Color colour{0, 0, 0, 1};
    float alpha = 0;
    double radius = 0;
  };
  Halo halo;
  double width() const { return width_; }
  double height() const { return height_; }
  Bounds localBox() const override;

 protected:
  void emitOwn(FrameBuilder& out, const Transform& m, float opacity) const override;
  void markRemoved() override;

 private:
  void render();
  void release();
  std::shared_ptr<Resources> resources_;
  std::string text_, font_;
  double size_;
  double wrapWidth_;
  TextAlign align_;
  TextureId texture_ = 0;
  double width_ = 0, height_ = 0;
};

}  // namespace platform
