#pragma once
// Tweens of display properties, and plain numeric tweens for things like colour fades.
#include <memory>
#include <optional>
#include <vector>

#include "platform/Easing.h"
#include "platform/Lifetime.h"

namespace platform {

class DisplayObject;
class TweenState;

struct TweenProps {
  std::optional<double> x{}, y{}, xScale{}, yScale{}, rotation{}, alpha{}, width{}, height{};
};

struct TweenOptions {
  double time = 500;
  double delay = 0;
  Easing easing = Easing::linear;
  Callback<void()> onComplete{};
};

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
  void cancel();
  bool isActive() const;
  explicit operator bool() const { return state_ != nullptr; }

 private:
  std::shared_ptr<TweenState> state_;
};

class Transitions {
 public:
  explicit Transitions(const double& clock) : clock_(clock) {}
  // Start values are read when the delay has passed, so chained tweens continue smoothly.
  Tween to(const std::shared_ptr<DisplayObject>& target, TweenProps props, TweenOptions options);
  Tween from(const std::shared_ptr<DisplayObject>& target, TweenProps props, TweenOptions options);
  // Calls update with the eased value between from and to on every frame, the last call exactly at to.
  Tween value(double from, double to, Callback<void(double)> update, TweenOptions options);
  void cancel(const std::shared_ptr<DisplayObject>& target);
  void cancelAll();
  // Steps every tween to the clock's time and runs the completions, in start order.
  void advance();
  std::size_t active() const;

 private:
  Tween add(std::shared_ptr<TweenState> state);
  const double& clock_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace platform
