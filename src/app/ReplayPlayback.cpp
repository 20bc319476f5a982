/*
 * Feeds a recorded tape to an app built for it, one frame per step(). One frame is kept read ahead
 * in next_, so nextTicks() can tell when it is due without running it, and an empty next_ means
 * the tape is over.
 */
#include "app/ReplayPlayback.h"

namespace hexlume {

ReplayPlayback::ReplayPlayback(platform::Platform& platform, Replay replay)
    : platform_(platform),
      replay_(std::move(replay)),
      app_(platform, AppStart::replay),
      reader_(replay_.tape, replay_.startTicks) {
  app_.playReplay(replay_);
  readAhead();
}

void ReplayPlayback::readAhead() {
  platform::TapeFrame frame;
  if (reader_.next(frame))
    next_ = std::move(frame);
  else
    next_.reset();
}

std::optional<long long> ReplayPlayback::nextTicks() const {
  if (!next_) return std::nullopt;
  return next_->ticks;
}

bool ReplayPlayback::step() {
  if (!next_ || result()) return false;
  // The frame's inputs are queued before it runs, at its recorded clock. Running it may end the
  // game, so result() is asked again afterwards.
  for (const platform::Input& input : next_->inputs) {
    platform_.queue(input);
    if (fingerDown_ && input.kind == platform::Input::touchInput && input.phase == platform::TouchPhase::began)
      fingerDown_(input.x, input.y);
  }
  platform_.runFrame(platform::ticksToMs(next_->ticks));
  readAhead();
  return next_.has_value() && !result();
}

void ReplayPlayback::runToEnd() {
  while (step()) {
  }
}

}  // namespace hexlume
