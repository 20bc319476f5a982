// The score check of the game's own code: the replay is played on a fresh headless game (the
// game core and the headless backend linked in, no SDL, no shell command), within a time
// budget, and its result compared with the reported value and the board it was reported on.
#pragma once

#include <chrono>

#include "ScoreVerifier.h"

namespace hexlume::server {

class ReplayVerifier : public ScoreVerifier {
 public:
  // A replay that has not ended within the budget stays unverified. Memory is bounded by the
  // replay itself: the API takes at most 64 KiB, and a replay holds at most three hours of
  // frames, played without drawing.
  explicit ReplayVerifier(std::chrono::milliseconds budget = std::chrono::seconds(5)) : budget_(budget) {}

  // verified: the replay plays to the reported value on that board; refused: it is damaged,
  // belongs to another board or mode, or plays to another result; unverified: another game
  // version recorded it, or it ran out of time.
  Verdict verify(std::string_view category, std::int64_t value, std::string_view replay) override;

 private:
  std::chrono::milliseconds budget_;
};

}  // namespace hexlume::server
