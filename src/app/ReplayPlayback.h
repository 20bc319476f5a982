#pragma once
// Plays a replay on a platform made for it (the replay's device and text density, on any
// backend): a fresh App that enters the replayed game's scene by itself, fed the recorded
// frames one by one at their recorded clock. Headless it runs as fast as frames go; the window
// runs each frame when its time has come.
#include <functional>
#include <optional>

#include "app/App.h"
#include "platform/InputTape.h"
#include "replay/Replay.h"

namespace hexlume {

class ReplayPlayback {
 public:
  ReplayPlayback(platform::Platform& platform, Replay replay);

  // Runs the next recorded frame; false when the tape is over or the replayed game has ended.
  bool step();
  // Runs frames until step() is false.
  void runToEnd();
  // The clock of the next recorded frame, nothing at the end.
  std::optional<long long> nextTicks() const;

  // What the replayed game came to, once it has ended on the platform.
  const std::optional<GameResult>& result() const { return app_.replays.playedResult(); }
  // It ended exactly as recorded: the same score, level, final board, in the same frame.
  bool reproduced() const { return result() && *result() == replay_.result; }
  const Replay& replay() const { return replay_; }
  App& app() { return app_; }
  // Told of every finger that goes down as the frames deliver it, in content units.
  void onFingerDown(std::function<void(double x, double y)> listener) { fingerDown_ = std::move(listener); }

 private:
  void readAhead();

  platform::Platform& platform_;
  Replay replay_;
  App app_;
  platform::InputTapeReader reader_;
  std::optional<platform::TapeFrame> next_;
  std::function<void(double, double)> fingerDown_;
};

}  // namespace hexlume
