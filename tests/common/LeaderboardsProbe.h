#pragma once
// What tests read of the leaderboards that no call or dump shows (the achievements queued for
// the next flush, whether the game's viewer is open), and the report that names an
// achievement after the edition, sent on its own.
#include <string>
#include <vector>

#include "services/Leaderboards.h"

namespace hexlume {

struct LeaderboardsProbe {
  static const std::vector<std::string>& pending(const Leaderboards& boards) { return boards.pending_; }
  static bool viewerOpen(const Leaderboards& boards) { return *boards.viewerOpen_; }
  static void reportAchievement(Leaderboards& boards, const std::string& id) { boards.reportAchievement(id); }
};

}  // namespace hexlume
