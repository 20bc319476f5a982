#pragma once
// The desktop without a service address: the login answers "not logged in" and every report
// is one console line, so a developer can still see what the game would have sent.
#include "platform/GameService.h"

namespace platform {

class DesktopGameService : public GameService {
 public:
  void init(LoginHandler onAnswer) override;
  bool isLoggedIn() const override { return false; }
  void requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) override;
  std::string localPlayerAlias() const override { return {}; }
  void reportScore(const std::string& category, long long value) override;
  void reportAchievement(const std::string& id, double percentComplete, bool showsBanner) override;
  void setAlias(const std::string& alias) override;
  void requestLeaderboard(const std::string& category, LeaderboardScope scope, PageHandler onPage) override;
  void requestAchievements(AchievementsHandler onList) override;
};

}  // namespace platform
