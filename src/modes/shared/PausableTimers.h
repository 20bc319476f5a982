#pragma once
// The timers a one-board game keeps: the four it stops under its pause menu, and the score and
// time counts that run on meanwhile.
#include <vector>

#include "platform/Timer.h"

namespace hexlume {

// The colour beat, the second tick and the ends of slow-down and double points: stopped under
// the pause menu, while tweens, announcements and running counts go on.
struct GameTimers {
  platform::Timer colour, second, slowEnd, doubleEnd;

  // The beat of colour changes and the second tick start afresh.
  void startBeat(platform::Timers& timers, double period, platform::TimerCallback onColour,
                 platform::TimerCallback onSecond);
  // The colour beat starts again at another period (slow-down and its end).
  void restartColour(platform::Timers& timers, double period, platform::TimerCallback onColour);
  void pause();
  void resume();
  void cancel();
};

// Score and time counts that tick up step by step: they run on through pausing and game over,
// but not into the next game.
class RunningCounts {
 public:
  void start(platform::Timers& timers, double stepMs, int steps, platform::TimerCallback step);
  void cancel();

 private:
  std::vector<platform::Timer> counts_;
};

}  // namespace hexlume
