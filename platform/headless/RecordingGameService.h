#pragma once
// The game service for tests and automation: every call is written down, and the test says
// how the login answers and what the leaderboard viewer's requests get. Given a real service
// (the headless game with --service), it writes every call down and passes it on.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/RecentCalls.h"
#include "platform/GameService.h"

namespace platform {

struct ServiceCall {
  // init, requestLocalPlayer, reportScore, reportAchievement, showLeaderboards, setAlias,
  // requestLeaderboard, requestAchievements, requestReplay
  std::string op{};
  std::string id{};   // score category, achievement id, leaderboard scope, alias
  double value = 0;   // score, percent complete
  bool flag = false;  // init: had a handler; reportAchievement: shows its banner
  std::string scope{};  // requestLeaderboard: today, week or allTime
  std::string replay{};  // reportScore: the replay file that came with the score, if any
};

class RecordingGameService : public GameService {
 public:
  // The answer to the login: a player, or nullopt for "not logged in". A login that is
  // waiting gets it now, every later init at once. Until this is called, logins wait.
  void scriptLogin(std::optional<LocalPlayer> player);
  bool loginPending() const { return static_cast<bool>(pendingLogin_); }

  // What the viewer's requests get, answered with the next frame: the page scripted for the
  // board and scope (a board nobody has played yet when none is), the achievements scripted.
  // Unreachable: every request gets no answer it can use.
  void scriptLeaderboard(const LeaderboardPage& page);
  void scriptAchievements(std::vector<AchievementProgress> achievements);
  void scriptUnreachable(bool unreachable) { unreachable_ = unreachable; }
  // The replay file the service answers for a score's id; none for any other id.
  void scriptReplay(long long scoreId, std::string replayFile) { replays_[scoreId] = std::move(replayFile); }

  // Every call goes on to this service too, which answers them.
  void forwardTo(std::unique_ptr<GameService> service) { forward_ = std::move(service); }
  GameService* forwarded() const { return forward_.get(); }

  // The latest calls (at least the last ten thousand), and how many of a kind were ever made.
  const std::vector<ServiceCall>& calls() const { return calls_.all(); }
  long countOf(const std::string& op) const { return calls_.count(op); }
  std::vector<ServiceCall> callsOf(const std::string& op) const;
  void setListener(std::function<void(const ServiceCall&)> listener) { listener_ = std::move(listener); }

  void init(LoginHandler onAnswer) override;
  bool isLoggedIn() const override;
  void requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) override;
  std::string localPlayerAlias() const override;
  void setAlias(const std::string& alias) override;
  void reportScore(const std::string& category, long long value) override;
  void reportScoreWithReplay(const std::string& category, long long value, const std::string& replay) override;
  void reportAchievement(const std::string& id, double percentComplete, bool showsBanner) override;
  void requestLeaderboard(const std::string& category, LeaderboardScope scope, PageHandler onPage) override;
  void requestAchievements(AchievementsHandler onList) override;
  void requestReplay(long long scoreId, ReplayHandler onReplay) override;
  void deliverAnswers() override;

 private:
  void record(ServiceCall call);
  void answer(const LoginHandler& onAnswer);

  bool scripted_ = false;
  std::optional<LocalPlayer> scriptedPlayer_;
  std::optional<LocalPlayer> player_;
  LoginHandler pendingLogin_;
  std::map<std::pair<std::string, LeaderboardScope>, LeaderboardPage> pages_;
  std::vector<AchievementProgress> achievements_;
  std::map<long long, std::string> replays_;
  bool unreachable_ = false;
  std::vector<std::function<void()>> answers_;  // for the next frame
  std::unique_ptr<GameService> forward_;
  // A game makes a few service calls (its score, an achievement): a few hundred are plenty.
  headless::RecentCalls<ServiceCall, 250> calls_;
  std::function<void(const ServiceCall&)> listener_;
};

}  // namespace platform
