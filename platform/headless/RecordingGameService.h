#pragma once
// The game service for tests and automation: every call is written down, and the test says
// how the login answers and when the leaderboard viewer is closed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/RecentCalls.h"
#include "platform/GameService.h"

namespace platform {

struct ServiceCall {
  // init, requestLocalPlayer, reportScore, reportAchievement, showLeaderboards
  std::string op{};
  std::string id{};   // score category, achievement id, leaderboard scope
  double value = 0;   // score, percent complete
  bool flag = false;  // init: had a handler; reportAchievement: shows its banner
};

class RecordingGameService : public GameService {
 public:
  // The answer to the login: a player, or nullopt for "not logged in". A login that is
  // waiting gets it now, every later init at once. Until this is called, logins wait.
  void scriptLogin(std::optional<LocalPlayer> player);
  bool loginPending() const { return static_cast<bool>(pendingLogin_); }

  bool leaderboardsOpen() const { return static_cast<bool>(onDismissed_); }
  // The player closes the viewer: its dismissal runs. Nothing happens when none is open.
  void dismissLeaderboards();

  // The latest calls (at least the last ten thousand), and how many of a kind were ever made.
  const std::vector<ServiceCall>& calls() const { return calls_.all(); }
  long countOf(const std::string& op) const { return calls_.count(op); }
  std::vector<ServiceCall> callsOf(const std::string& op) const;
  void setListener(std::function<void(const ServiceCall&)> listener) { listener_ = std::move(listener); }

  void init(LoginHandler onAnswer) override;
  bool isLoggedIn() const override { return player_.has_value(); }
  void requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) override;
  std::string localPlayerAlias() const override { return player_ ? player_->alias : ""; }
  void reportScore(const std::string& category, long long value) override;
  void reportAchievement(const std::string& id, double percentComplete, bool showsBanner) override;
  void showLeaderboards(LeaderboardScope scope, std::function<void()> onDismissed) override;

 private:
  void record(ServiceCall call);
  void answer(const LoginHandler& onAnswer);

  bool scripted_ = false;
  std::optional<LocalPlayer> scriptedPlayer_;
  std::optional<LocalPlayer> player_;
  LoginHandler pendingLogin_;
  std::function<void()> onDismissed_;
  headless::RecentCalls<ServiceCall> calls_;
  std::function<void(const ServiceCall&)> listener_;
};

}  // namespace platform
