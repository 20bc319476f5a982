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

void DesktopGameService::setAlias(const std::string& alias) {
  std::cout << "Game service: alias " << alias << " (kept local)\n";
}

// Nobody logs in here, so the viewer never asks; an answer all the same leaves nobody waiting.
void DesktopGameService::requestLeaderboard(const std::string&, LeaderboardScope, PageHandler onPage) {
  if (onPage) onPage(std::nullopt);
}

void DesktopGameService::requestAchievements(AchievementsHandler onList) {
  if (onList) onList(std::nullopt);
}

}  // namespace platform
