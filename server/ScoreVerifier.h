// The check of a score against its replay: a verifier plays the replay and says whether it
// reaches the value reported. It runs on worker threads beside the HTTP server (see
// VerificationWorkers), never while a player waits for his answer; without a verifier a score
// with a replay stays unverified.
#pragma once

#include <cstdint>
#include <string_view>

namespace hexlume::server {

enum class Verdict {
  verified,    // the replay reaches the value: the score is marked verified
  refused,     // the replay contradicts the value: the score is taken off the boards
  unverified,  // the verifier cannot tell (another game version...): the score stays on them
};

class ScoreVerifier {
 public:
  virtual ~ScoreVerifier() = default;
  // Called on a worker thread, one score at a time per thread; replay holds the bytes sent.
  virtual Verdict verify(std::string_view category, std::int64_t value, std::string_view replay) = 0;
};

}  // namespace hexlume::server
