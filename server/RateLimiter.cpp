/*
 * Counts requests per key in one window shared by all keys, under a mutex; refused requests aren't
 * counted.
 */
#include "RateLimiter.h"

namespace hexlume::server {

int RateLimiter::retryAfter(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (!started_ || now - windowStart_ >= kWindow) {
    counts_.clear();
    windowStart_ = now;
    started_ = true;
  }
  int& count = counts_[key];
  if (count < perWindow_) {
    ++count;
    return 0;
  }
  auto left = std::chrono::duration_cast<std::chrono::seconds>(windowStart_ + kWindow - now).count();
  // Less than a second left truncates to 0, which would mean go on, so 1 is answered.
  return static_cast<int>(left < 1 ? 1 : left);
}

}  // namespace hexlume::server
