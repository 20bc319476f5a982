/*
 * Runs callbacks once the shared clock reaches their due time. Timers lists the states and fireDue
 * steps them, while each Timer handle shares one state and changes only its fields; a cancelled
 * entry leaves the list at the next fireDue.
 */
#include "platform/Timer.h"

#include <algorithm>
#include <limits>

namespace platform {

void Timer::pause() {
  if (!state_ || state_->done || state_->paused) return;
  // Due at 1500 and paused at 1200 leaves 300; resumed at 5000, the timer is due at 5300.
  state_->remaining = std::max(0.0, state_->due - *state_->clock);
  state_->paused = true;
}

void Timer::resume() {
  if (!state_ || state_->done || !state_->paused) return;
  state_->due = *state_->clock + state_->remaining;
  state_->paused = false;
}

void Timer::cancel() {
  if (state_) state_->done = true;
}

bool Timer::isPaused() const { return state_ && !state_->done && state_->paused; }
bool Timer::isActive() const { return state_ && !state_->done; }
int Timer::count() const { return state_ ? state_->fired : 0; }

Timer Timers::schedule(double ms, TimerCallback fn, int iterations) {
  auto s = std::make_shared<TimerState>();
  s->period = std::max(0.0, ms);
  s->due = clock_ + s->period;
  s->iterations = std::max(0, iterations);
  s->fn = std::move(fn);
  s->clock = &clock_;
  s->order = nextOrder_++;
  timers_.push_back(s);
  return Timer(s);
}

void Timers::fireDue() {
  // A separate list, because callbacks may schedule timers and so grow timers_ during the loop.
  std::vector<std::shared_ptr<TimerState>> due;
  for (auto& t : timers_)
    if (!t->done && !t->paused && t->due <= clock_) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    // Timers due at the same time fire in the order they were scheduled.
    return a->due != b->due ? a->due < b->due : a->order < b->order;
  });
  for (auto& t : due) {
    // An earlier callback may have cancelled or paused this one.
    if (t->done || t->paused) continue;
    if (t->fn.expired()) {  // its owner has gone
      t->done = true;
      continue;
    }
    ++t->fired;
    // Counted and rescheduled before the callback, which may pause its own timer and needs the new
    // due time. Adding to due instead of the clock keeps the rhythm: a 100 ms timer due at 100 but
    // fired at 130 is next due at 200.
    if (t->iterations != 0 && t->fired >= t->iterations)
      t->done = true;
    else
      t->due += t->period;
    auto fn = t->fn;  // the callback may cancel its own timer
    if (fn) fn();
  }
  std::erase_if(timers_, [](const auto& t) {
    if (t->done) t->fn = nullptr;  // lets go of whatever the callback captured
    return t->done;
  });
}

void Timers::cancelAll() {
  for (auto& t : timers_) {
    t->done = true;
    t->fn = nullptr;
  }
  timers_.clear();
}

std::size_t Timers::active() const {
  // Paused timers count as active.
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->done; }));
}

double Timers::nextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& t : timers_)
    if (!t->done && !t->paused) due = std::min(due, t->due);
  return due;
}

}  // namespace platform
