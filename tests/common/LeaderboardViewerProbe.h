#pragma once
// The tab and the scope a leaderboard viewer shows, for tests.
#include "panels/LeaderboardViewer.h"

namespace hexlume {

struct LeaderboardViewerProbe {
  static LeaderboardViewer::Tab tab(const LeaderboardViewer& viewer) { return viewer.tab_; }
  static platform::LeaderboardScope scope(const LeaderboardViewer& viewer) { return viewer.scope_; }
};

}  // namespace hexlume
