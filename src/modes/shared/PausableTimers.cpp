/*
 * Starts, pauses, resumes and cancels a game's timers through the handles kept here. GameTimers
 * holds four single timers that stop together, while RunningCounts keeps a list of counts that can
 * only be started or cancelled.
 */
#include "modes/shared/PausableTimers.h"

#include <utility>

namespace hexlume {

void GameTimers::startBeat(platform::Timers& timers, double period, platform::TimerCallback onColour,
                           platform::TimerCallback onSecond) {
  // The old timers are cancelled before their handles are overwritten, or they could tick on with
  // nothing left to stop them.
  colour.cancel();
  second.cancel();
  colour = timers.schedule(period, std::move(onColour), 0);
  second = timers.schedule(1000, std::move(onSecond), 0);
}

void GameTimers::restartColour(platform::Timers& timers, double period, platform::TimerCallback onColour) {
  colour.cancel();
  colour = timers.schedule(period, std::move(onColour), 0);
}

void GameTimers::pause() {
  for (auto* t : {&colour, &second, &slowEnd, &doubleEnd}) t->pause();
}

void GameTimers::resume() {
  for (auto* t : {&colour, &second, &slowEnd, &doubleEnd}) t->resume();
}

void GameTimers::cancel() {
  for (auto* t : {&colour, &second, &slowEnd, &doubleEnd}) t->cancel();
}

void RunningCounts::start(platform::Timers& timers, double stepMs, int steps, platform::TimerCallback step) {
  // Finished counts are dropped here, so the list does not grow with every count of a game.
  std::erase_if(counts_, [](const platform::Timer& t) { return !t.isActive(); });
  counts_.push_back(timers.schedule(stepMs, std::move(step), steps));
}

void RunningCounts::cancel() {
  for (auto& count : counts_) count.cancel();
  counts_.clear();
}

}  // namespace hexlume
