/*
 * Moves between named scenes, with at most one overlay name held above the current one. A change
 * looks up or builds the scene, places its view at the effect's start, calls the "will" hooks,
 * then either finishes at once or starts tweens whose completion calls finishChange or finishHide.
 * current_ and overlay_ switch at the start of a change, so the finishing steps compare against
 * them to notice that a later request has overtaken them. changing_ counts the animated changes
 * still running, overlays included.
 */
#include "platform/Scene.h"

#include <iostream>

#include "platform/DisplayObject.h"

namespace platform {

const char* effectName(SceneEffect effect) {
  switch (effect) {
    case SceneEffect::none: return "none";
    case SceneEffect::fade: return "fade";
    case SceneEffect::slideLeft: return "slideLeft";
    case SceneEffect::slideRight: return "slideRight";
    case SceneEffect::slideUp: return "slideUp";
    case SceneEffect::slideDown: return "slideDown";
    case SceneEffect::fromLeft: return "fromLeft";
    case SceneEffect::fromRight: return "fromRight";
  }
  return "none";
}

SceneManager::SceneManager(std::shared_ptr<Group> layer, Transitions& transitions, Timers& timers, Bounds visible)
    : layer_(std::move(layer)), transitions_(transitions), timers_(timers), visible_(visible) {
  // Centred on the visible box and as large as it: xMin -100 and xMax 1124 give x 512 and width
  // 1224. Alpha is 0, and the listener returns true to claim the touch.
  blocker_ = std::make_shared<Rect>();
  blocker_->name = "modalBlocker";
  blocker_->x = (visible.xMin + visible.xMax) / 2;
  blocker_->y = (visible.yMin + visible.yMax) / 2;
  blocker_->width = visible.width();
  blocker_->height = visible.height();
  blocker_->alpha = 0;
  blocker_->isHitTestable = true;
  blocker_->addTouchListener([](const TouchEvent&) { return true; });
}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(const std::string& name, Factory factory) {
  factories_[name] = std::move(factory);
}

Scene* SceneManager::find(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

Scene* SceneManager::current() const { return find(current_); }
Scene* SceneManager::overlay() const { return overlay_.empty() ? nullptr : find(overlay_); }

// Callers check has(name) first: for an unregistered name, factories_[name] would insert an empty
// factory, and calling that throws.
Scene& SceneManager::obtain(const std::string& name) {
  if (Scene* s = find(name)) return *s;
  auto scene = factories_[name]();
  scene->sceneName = name;
  scene->view = std::make_shared<Group>();
  scene->view->name = name;
  scene->view->isVisible = false;
  layer_->insert(scene->view);
  Scene& ref = *scene;
  // Stored before create() runs, so find() already returns the scene while it builds itself.
  scenes_[name] = std::move(scene);
  ref.create();
  return ref;
}

// An incoming view starts at this offset and moves to 0; an outgoing one moves from 0 to it. With
// a distance of 1024, slideLeft brings the new view in from x 1024 and sends the old one to -1024.
// fromLeft and fromRight ignore the direction, so an overlay leaves by the side it came from.
Point SceneManager::offsetFor(SceneEffect effect, bool incoming) const {
  double h = visible_.height(), d = slideDistance_;
  double sign = incoming ? 1 : -1;
  switch (effect) {
    case SceneEffect::slideLeft: return {sign * d, 0};
    case SceneEffect::slideRight: return {-sign * d, 0};
    case SceneEffect::slideDown: return {0, -sign * h};
    case SceneEffect::slideUp: return {0, sign * h};
    case SceneEffect::fromLeft: return {-d, 0};
    case SceneEffect::fromRight: return {d, 0};
    default: return {0, 0};
  }
}

void SceneManager::gotoScene(const std::string& name, SceneEffect effect, double ms) {
  if (!has(name)) {
    std::cout << "ERROR: scene \"" << name << "\" does not exist" << std::endl;
    return;
  }
  if (name == current_) return;
  // Closes without animation, so the overlay's exit hooks and the old scene's overlayClosed() run
  // before that scene's willExit().
  if (!overlay_.empty()) hideOverlay();
  Scene* from = current();
  Scene& to = obtain(name);
  // Set before the hooks run, so willExit() and willEnter() already see the new name.
  current_ = name;
  // The incoming scene goes above the outgoing one, below any overlay.
  to.view->toFront();
  to.view->isVisible = true;
  to.view->alpha = 1;
  Point in = offsetFor(effect, true);
  to.view->x = in.x;
  to.view->y = in.y;
  if (from) from->willExit();
  to.willEnter();
  if (effect == SceneEffect::none || ms <= 0) return finishChange(from, &to);

  ++changing_;
  auto done = [this, from, target = &to] {
    --changing_;
    finishChange(from, target);
  };
  TweenOptions opt{ms, 0, Easing::outQuad, nullptr};
  // The fades follow each other: with 500 ms the old scene fades out during the first 250, and the
  // new one waits that long, then fades in until 500.
  if (effect == SceneEffect::fade) {
    to.view->alpha = 0;
    if (from) transitions_.to(from->view, {.alpha = 0.0}, {ms / 2, 0, Easing::linear, nullptr});
    transitions_.to(to.view, {.alpha = 1.0}, {ms / 2, ms / 2, Easing::linear, done});
    return;
  }
  Point out = offsetFor(effect, false);
  if (from) transitions_.to(from->view, {.x = out.x, .y = out.y}, opt);
  // Set only after the outgoing tween took its copy of the options, so done runs once. That tween
  // is also added first and takes its last step before finishChange resets its view.
  opt.onComplete = done;
  transitions_.to(to.view, {.x = 0.0, .y = 0.0}, opt);
}

void SceneManager::gotoSceneAfter(double delayMs, const std::string& name, SceneEffect effect, double ms) {
  if (decided_) {
    std::cout << "scene change to \"" << name << "\" ignored: a change is already decided" << std::endl;
    return;
  }
  decided_ = true;
  decidedChange_ = timers_.schedule(delayMs, [this, name, effect, ms] {
    // Cleared first, so hooks run by gotoScene can decide a further change. The name is checked
    // only now, when the delay is over.
    decided_ = false;
    gotoScene(name, effect, ms);
  });
}

// Each half acts only if it still matches current_. If A to B is reversed while running, the first
// completion neither hides A, which is current again, nor reports B as entered; the second hides B
// and enters A.
void SceneManager::finishChange(Scene* from, Scene* to) {
  if (from && from != to && from->sceneName != current_) {
    from->view->isVisible = false;
    from->view->x = from->view->y = 0;
    from->view->alpha = 1;
    from->didExit();
  }
  if (to && to->sceneName == current_) {
    to->view->x = to->view->y = 0;
    to->view->alpha = 1;
    to->didEnter();
  }
}

void SceneManager::showOverlay(const std::string& name, SceneEffect effect, double ms, bool modal) {
  if (!has(name)) {
    std::cout << "ERROR: overlay \"" << name << "\" does not exist" << std::endl;
    return;
  }
  if (!overlay_.empty()) hideOverlay();
  Scene& o = obtain(name);
  overlay_ = name;
  // Goes in before the overlay is brought to the front, which leaves the overlay above it.
  if (modal) layer_->insert(blocker_);
  o.view->toFront();
  o.view->isVisible = true;
  o.view->alpha = 1;
  Point in = offsetFor(effect, true);
  o.view->x = in.x;
  o.view->y = in.y;
  o.willEnter();
  if (effect == SceneEffect::none || ms <= 0) {
    o.view->x = o.view->y = 0;
    return o.didEnter();
  }
  ++changing_;
  auto done = [this, target = &o] {
    --changing_;
    // An overlay hidden before it arrived gets no didEnter().
    if (overlay_ == target->sceneName) target->didEnter();
  };
  if (effect == SceneEffect::fade) {
    o.view->alpha = 0;
    transitions_.to(o.view, {.alpha = 1.0}, {ms, 0, Easing::linear, done});
  } else {
    transitions_.to(o.view, {.x = 0.0, .y = 0.0}, {ms, 0, Easing::outQuad, done});
  }
}

void SceneManager::hideOverlay(SceneEffect effect, double ms) {
  Scene* o = overlay();
  if (!o) return;
  // Cleared before the hooks, so they see no overlay, and finishHide can tell from a name set
  // again that the overlay has been reopened.
  overlay_.clear();
  layer_->takeOut(blocker_);
  o->willExit();
  if (Scene* below = current()) below->overlayClosed(*o);
  if (effect == SceneEffect::none || ms <= 0) return finishHide(o);
  ++changing_;
  auto done = [this, o] {
    --changing_;
    finishHide(o);
  };
  if (effect == SceneEffect::fade) {
    transitions_.to(o->view, {.alpha = 0.0}, {ms, 0, Easing::linear, done});
  } else {
    Point out = offsetFor(effect, false);
    transitions_.to(o->view, {.x = out.x, .y = out.y}, {ms, 0, Easing::outQuad, done});
  }
}

void SceneManager::finishHide(Scene* leaving) {
  if (overlay_ == leaving->sceneName) return;  // shown again meanwhile
  leaving->view->isVisible = false;
  leaving->view->x = leaving->view->y = 0;
  leaving->view->alpha = 1;
  leaving->didExit();
}

}  // namespace platform
