// Fixed one-minute windows of requests per key (a player or an address). The counts of a window
// are dropped whole when the next begins, so memory stays bounded by one minute's requesters.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hexlume::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kWindow{60};

  explicit RateLimiter(int perWindow) : perWindow_(perWindow) {}

  // 0 when the request may go on, else the whole seconds until the window ends (Retry-After).
  int retryAfter(const std::string& key, Clock::time_point now);

 private:
  int perWindow_;
  std::mutex mutex_;
  Clock::time_point windowStart_{};
  bool started_ = false;
  std::unordered_map<std::string, int> counts_;
};

}  // namespace hexlume::server
