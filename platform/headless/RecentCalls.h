#pragma once
// What a recording backend keeps of its calls: the most recent ones, in order, and how many of
// each kind were ever made. A bot may play for hours; a test reads the calls of its last few
// moments and the counts, so older calls are let go in large steps and memory stays flat.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace platform::headless {

// At least `Kept` of the latest calls stay readable. A log whose calls are rare keeps fewer, so
// that it reaches its largest size in the first minutes of a long run instead of after hours.
template <class Call, std::size_t Kept = 10000>
class RecentCalls {
 public:
  static constexpr std::size_t kKept = Kept;

  void add(Call call) {
    ++counts_[call.op];
    if (calls_.size() >= 2 * kKept) calls_.erase(calls_.begin(), calls_.begin() + static_cast<long>(kKept));
    calls_.push_back(std::move(call));
  }
  const std::vector<Call>& all() const { return calls_; }
  const Call& latest() const { return calls_.back(); }
  std::vector<Call> of(const std::string& op) const {
    std::vector<Call> found;
    for (const Call& c : calls_)
      if (c.op == op) found.push_back(c);
    return found;
  }
  // Every call of that kind since the start (or the last clear), kept or not.
  long count(const std::string& op) const {
    auto it = counts_.find(op);
    return it == counts_.end() ? 0 : it->second;
  }
  void clear() {
    calls_.clear();
    counts_.clear();
  }

 private:
  std::vector<Call> calls_;
  std::map<std::string, long> counts_;
};

}  // namespace platform::headless
