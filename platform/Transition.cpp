/*
 * Moves display properties or plain numbers from a start to an end value over clock time. The to,
 * from and value calls only queue a shared TweenState; advance does the stepping, calls
 * completions and drops finished entries. A Tween handle shares that state, so cancelling sets a
 * flag that advance checks, and the completion does not run.
 */
#include "platform/Transition.h"

#include <algorithm>

#include "platform/DisplayObject.h"

namespace platform {

// Describes either kind of tween: one on an object uses target, from and to, a numeric one uses
// update, v0 and v1. The weak target does not keep the object alive, and hasTarget tells a
// vanished object from a tween that had none.
class TweenState {
 public:
  std::weak_ptr<DisplayObject> target;
  bool hasTarget = false;
  TweenProps to, from;
  bool started = false;
  double startTime = 0, delay = 0, time = 0;
  Easing easing = Easing::linear;
  Callback<void()> onComplete;
  Callback<void(double)> update;
  double v0 = 0, v1 = 0;
  bool done = false;
};

namespace {

// Only these two types offer a size here; for others the null makes capture and apply skip width
// and height.
double* sizeField(DisplayObject& o, bool wantWidth) {
  if (auto* q = dynamic_cast<TexturedQuad*>(&o)) return wantWidth ? &q->width : &q->height;
  if (auto* r = dynamic_cast<Rect*>(&o)) return wantWidth ? &r->width : &r->height;
  return nullptr;
}

void capture(DisplayObject& o, TweenProps& wanted, TweenProps& out) {
  TweenProps* dst = &out;
  // Copy current values for every property the tween touches.
  auto grab = [&](const std::optional<double>& w, std::optional<double>& d, double* field) {
    if (w && field) d = *field;
  };
  grab(wanted.x, dst->x, &o.x);
  grab(wanted.y, dst->y, &o.y);
  grab(wanted.xScale, dst->xScale, &o.xScale);
  grab(wanted.yScale, dst->yScale, &o.yScale);
  grab(wanted.rotation, dst->rotation, &o.rotation);
  grab(wanted.alpha, dst->alpha, &o.alpha);
  grab(wanted.width, dst->width, sizeField(o, true));
  grab(wanted.height, dst->height, sizeField(o, false));
}

// Touches only properties set on both sides. x from 100 to 300 at k 0.25 becomes 150.
void apply(DisplayObject& o, const TweenProps& from, const TweenProps& to, double k) {
  auto mix = [k](const std::optional<double>& a, const std::optional<double>& b, double* field) {
    if (a && b && field) *field = *a + (*b - *a) * k;
  };
  mix(from.x, to.x, &o.x);
  mix(from.y, to.y, &o.y);
  mix(from.xScale, to.xScale, &o.xScale);
  mix(from.yScale, to.yScale, &o.yScale);
  mix(from.rotation, to.rotation, &o.rotation);
  mix(from.alpha, to.alpha, &o.alpha);
  mix(from.width, to.width, sizeField(o, true));
  mix(from.height, to.height, sizeField(o, false));
}

}  // namespace

void Tween::cancel() {
  if (state_) state_->done = true;
}

bool Tween::isActive() const { return state_ && !state_->done; }

Tween Transitions::add(std::shared_ptr<TweenState> state) {
  tweens_.push_back(state);
  return Tween(state);
}

Tween Transitions::to(const std::shared_ptr<DisplayObject>& target, TweenProps props, TweenOptions options) {
  auto s = std::make_shared<TweenState>();
  s->target = target;
  s->hasTarget = true;
  s->to = props;
  s->startTime = clock_;
  s->delay = std::max(0.0, options.delay);
  s->time = std::max(0.0, options.time);
  s->easing = options.easing;
  s->onComplete = std::move(options.onComplete);
  // A tween without a usable target is finished from birth: its handle is set but inactive, and
  // onComplete does not run.
  if (!target || target->removed()) s->done = true;
  return add(s);
}

// Swaps the roles: the present values become the goal, and the object jumps to props at once, even
// if a delay follows. An object at alpha 1 with props alpha 0 turns to 0 now and fades back to 1.
Tween Transitions::from(const std::shared_ptr<DisplayObject>& target, TweenProps props, TweenOptions options) {
  if (!target || target->removed()) return to(target, props, std::move(options));
  TweenProps original;
  capture(*target, props, original);
  // The same props on both sides make the mix yield exactly those values.
  apply(*target, props, props, 1);
  return to(target, original, std::move(options));
}

Tween Transitions::value(double from, double to, Callback<void(double)> update, TweenOptions options) {
  auto s = std::make_shared<TweenState>();
  s->v0 = from;
  s->v1 = to;
  s->update = std::move(update);
  s->startTime = clock_;
  s->delay = std::max(0.0, options.delay);
  s->time = std::max(0.0, options.time);
  s->easing = options.easing;
  s->onComplete = std::move(options.onComplete);
  return add(s);
}

void Transitions::cancel(const std::shared_ptr<DisplayObject>& target) {
  for (auto& t : tweens_)
    if (t->hasTarget && t->target.lock() == target) t->done = true;
}

void Transitions::cancelAll() {
  // The flags matter as well as the clearing: when a callback calls this, advance is still walking
  // its own copy of the list.
  for (auto& t : tweens_) t->done = true;
  tweens_.clear();
}

void Transitions::advance() {
  auto current = tweens_;  // completions may start new tweens: they begin next frame
  for (auto& t : current) {
    if (t->done) continue;
    std::shared_ptr<DisplayObject> target;
    if (t->hasTarget) {
      target = t->target.lock();
      if (!target || target->removed()) {
        t->done = true;  // the object is gone: so is its tween, without completion
        continue;
      }
    }
    // Started at 1000 with delay 250 and time 250, a tween at clock 1375 has elapsed 125 and p
    // 0.5; before 1250 the result is negative and it waits.
    double elapsed = clock_ - t->startTime - t->delay;
    if (elapsed < 0) continue;
    // Read once, on the first step after the delay, so changes made to the object while waiting
    // are taken as the start.
    if (target && !t->started) capture(*target, t->to, t->from);
    t->started = true;
    // A zero time would divide by zero, so such a tween completes on its first step.
    double p = t->time > 0 ? std::min(1.0, elapsed / t->time) : 1.0;
    double k = p >= 1 ? 1.0 : ease(t->easing, p);
    if (target)
      apply(*target, t->from, t->to, k);
    else if (t->update.expired())
      t->done = true;  // the owner of the update has gone: so has the tween, without completion
    else if (t->update)
      t->update(t->v0 + (t->v1 - t->v0) * k);
    // Tested again because update may have cancelled this tween. done is set before the completion
    // runs, so its handle already reads inactive there.
    if (p >= 1 && !t->done) {
      t->done = true;
      auto done = std::move(t->onComplete);
      if (done) done();
    }
  }
  // Works on tweens_ rather than the copy, so tweens added by completions stay queued.
  std::erase_if(tweens_, [](const auto& t) { return t->done; });
}

std::size_t Transitions::active() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->done; }));
}

}  // namespace platform
