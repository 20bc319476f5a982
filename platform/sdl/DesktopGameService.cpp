#include "platform/sdl/DesktopGameService.h"

#include <iostream>

namespace platform {

void DesktopGameService::init(LoginHandler onAnswer) {
  std::cout << "Game service: none on the desktop, not logged in\n";
  if (onAnswer) onAnswer(false);
}

void DesktopGameService::requestLocalPlayer(std::function<void(const LocalPlayer&)>) {
  // Nobody is logged in, so there is no player to answer with.
}

void DesktopGameService::reportScore(const std::string& category, long long value) {
  std::cout << "Game service: score " << value << " for " << category << " (kept local)\n";
}

void DesktopGameService::reportAchievement(const std::string& id, double percentComplete,
                                           bool showsBanner) {
  std::cout << "Game service: achievement " << id << " at " << percentComplete << " %"
            << (showsBanner ? " with banner" : "") << " (kept local)\n";
}

void DesktopGameService::showLeaderboards(LeaderboardScope scope,
                                          std::function<void()> onDismissed) {
  std::cout << "Game service: no leaderboards (" << leaderboardScopeName(scope)
            << ") on the desktop\n";
  // Nothing opened, so it is dismissed at once: a caller waiting for it is not left hanging.
  if (onDismissed) onDismissed();
}

}  // namespace platform
