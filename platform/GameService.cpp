/*
 * Maps each leaderboard scope to a string literal, which callers never free.
 */
#include "platform/GameService.h"

namespace platform {

const char* leaderboardScopeName(LeaderboardScope scope) {
  switch (scope) {
    case LeaderboardScope::today: return "today";
    case LeaderboardScope::week: return "week";
    case LeaderboardScope::allTime: return "allTime";
  }
  // Reached only when the value matches no enumerator.
  return "allTime";
}

}  // namespace platform
