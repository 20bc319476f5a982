#pragma once
// Watching a replay at the speed it was played: each recorded frame runs when its time has come
// on the watcher's clock, a pause holds that clock, a soft mark shows where each finger landed,
// and a caption says that this is a replay. It runs on whatever platform the replay's
// playback was given; the backend calls advanceTo with its own clock.
#include <memory>
#include <optional>

#include "platform/Platform.h"
#include "app/ReplayPlayback.h"

namespace hexlume {

class ReplayWatcher {
 public:
  static constexpr const char* kCaption = "R E P L A Y";

  ReplayWatcher(platform::Platform& platform, Replay replay);

  // Runs every recorded frame due by then (milliseconds of the backend's clock).
  void advanceTo(double realMs);
  void togglePause() { paused_ = !paused_; }
  bool paused() const { return paused_; }
  // Every recorded frame has run (or the replayed game has ended).
  bool finished() const { return !playback_.nextTicks().has_value() || playback_.result().has_value(); }
  ReplayPlayback& playback() { return playback_; }

 private:
  void markFinger(double x, double y);

  platform::Platform& platform_;
  ReplayPlayback playback_;
  std::optional<double> lastRealMs_;
  double watchedMs_ = 0;  // of the replay's own time, since its first frame
  bool paused_ = false;
  std::shared_ptr<platform::Group> overlay_;
};

}  // namespace hexlume
