#pragma once
// One-shot and repeating timers on the frame clock.
#include <memory>
#include <vector>

#include "platform/Lifetime.h"

namespace platform {

class TimerState;
using TimerCallback = Callback<void()>;

// A handle that may outlive its timer; every operation on a finished timer is harmless.
class Timer {
 public:
  Timer() = default;
  explicit Timer(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
  void pause();
  void resume();
  void cancel();
  bool isPaused() const;
  bool isActive() const;  // neither cancelled nor finished
  int count() const;      // how often it has fired
  explicit operator bool() const { return state_ != nullptr; }

 private:
  std::shared_ptr<TimerState> state_;
};

class Timers {
 public:
  explicit Timers(const double& clock) : clock_(clock) {}
  // iterations 0 repeats for ever.
  Timer schedule(double ms, TimerCallback fn, int iterations = 1);
  // Fires every due timer once, earliest due first.
  void fireDue();
  void cancelAll();
  std::size_t active() const;
  // The earliest due time of a timer that runs (not paused); infinity when none does.
  double nextDue() const;

 private:
  const double& clock_;
  std::vector<std::shared_ptr<TimerState>> timers_;
  unsigned long nextOrder_ = 0;
};

class TimerState {
 public:
  double period = 0;
  double due = 0;
  double remaining = 0;  // while paused
  int iterations = 1;
  int fired = 0;
  bool paused = false;
  bool done = false;
  unsigned long order = 0;
  TimerCallback fn;
  const double* clock = nullptr;
};

}  // namespace platform
