/*
 * Makes each kind of display object, fills in its geometry and hands it to the parent group, which
 * then shares ownership with the caller. Sprites are also noted in a list of weak pointers, the
 * only state kept here besides the resources. advanceSprites() steps that list by the clock, and
 * nextSpriteStep() reads it to tell when the next step falls due.
 */
#include "platform/Display.h"

#include <algorithm>
#include <limits>

namespace platform {

// Without a parent the returned handle is the only owner. insert() silently refuses a removed
// parent, so the object may come back without one.
template <class T>
std::shared_ptr<T> Display::adopt(Group* parent, std::shared_ptr<T> object) {
  if (parent) parent->insert(object);
  return object;
}

std::shared_ptr<Group> Display::newGroup(Group* parent) { return adopt(parent, std::make_shared<Group>()); }

std::shared_ptr<Image> Display::newImage(Group* parent, const std::string& file, double x, double y) {
  // A file that did not load still yields an object, which Image::emitOwn() then skips.
  const LoadedImage& li = resources_->image(file);
  auto img = std::make_shared<Image>();
  img->file = file;
  img->texture = li.texture;
  img->loaded = li.ok();
  img->width = li.width();
  img->height = li.height();
  img->x = x;
  img->y = y;
  return adopt(parent, img);
}

std::shared_ptr<Image> Display::newImageRect(Group* parent, const std::string& file, double width, double height) {
  auto img = newImage(parent, file);
  img->width = width;
  img->height = height;
  return img;
}

std::shared_ptr<Image> Display::newSheetImage(Group* parent, const std::shared_ptr<const ImageSheet>& sheet,
                                              int frame, const std::string& frameName, double width,
                                              double height) {
  auto img = std::make_shared<Image>();
  // A name that was passed in wins, then the sheet's own name, then the bare frame number.
  img->frameName = !frameName.empty() ? frameName : sheet ? sheet->nameOf(frame) : std::to_string(frame);
  if (sheet && sheet->has(frame) && sheet->image.ok()) {
    img->texture = sheet->image.texture;
    img->loaded = true;
    sheet->uv(frame, img->u0, img->v0, img->u1, img->v1);
    // Frames count from 1 but the vector from 0; has() was asked first, so the index is in range.
    img->width = width > 0 ? width : sheet->frames[frame - 1].width;
    img->height = height > 0 ? height : sheet->frames[frame - 1].height;
  } else {
    // Without a usable frame the object keeps the size asked for and gets no texture.
    img->width = width;
    img->height = height;
  }
  return adopt(parent, img);
}

std::shared_ptr<Sprite> Display::newSprite(Group* parent, const std::shared_ptr<const ImageSheet>& sheet,
                                           std::vector<SpriteSequence> sequences) {
  auto s = std::make_shared<Sprite>(sheet, std::move(sequences));
  // The list holds the sprite weakly, so it lives only as long as its group or a caller keeps it.
  sprites_.push_back(s);
  return adopt(parent, s);
}

std::shared_ptr<Rect> Display::newRect(Group* parent, double x, double y, double width, double height) {
  auto r = std::make_shared<Rect>();
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  return adopt(parent, r);
}

std::shared_ptr<RoundedRect> Display::newRoundedRect(Group* parent, double x, double y, double width,
                                                     double height, double radius) {
  auto r = std::make_shared<RoundedRect>();
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  r->cornerRadius = radius;
  return adopt(parent, r);
}

std::shared_ptr<Line> Display::newLine(Group* parent, Point from, Point to) {
  auto l = std::make_shared<Line>();
  l->points = {from, to};
  return adopt(parent, l);
}

std::shared_ptr<Text> Display::newText(Group* parent, const std::string& text, double x, double y,
                                       const std::string& font, double size) {
  // A wrap width of 0 means that lines are not wrapped.
  return newText(parent, text, x, y, 0, font, size);
}

std::shared_ptr<Text> Display::newText(Group* parent, const std::string& text, double x, double y,
                                       double wrapWidth, const std::string& font, double size,
                                       TextAlign align) {
  auto t = std::make_shared<Text>(resources_, text, font, size, wrapWidth, align);
  t->x = x;
  t->y = y;
  return adopt(parent, t);
}

void Display::advanceSprites(double now) {
  std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) {
    auto s = w.lock();
    return !s || s->removed();
  });
  // Sprite callbacks may create sprites; step the ones that existed at the start.
  auto current = sprites_;
  // Each pointer is locked again because an earlier sprite's callback may have let go of a later
  // one.
  for (auto& w : current)
    if (auto s = w.lock()) s->advance(now);
}

double Display::nextSpriteStep(double now, const Group& stage) const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& w : sprites_) {
    auto s = w.lock();
    if (!s || s->removed() || !s->isPlaying()) continue;
    // A sprite with a callback counts even when hidden, since its events have to come on time.
    if (s->onSpriteEvent || s->isShownUnder(stage)) due = std::min(due, s->nextStep(now));
  }
  return due;
}

}  // namespace platform
