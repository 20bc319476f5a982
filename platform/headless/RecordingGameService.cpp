#include "platform/headless/RecordingGameService.h"

namespace platform {

void RecordingGameService::record(ServiceCall call) {
  calls_.add(std::move(call));
  if (listener_) listener_(calls_.latest());
}

std::vector<ServiceCall> RecordingGameService::callsOf(const std::string& op) const {
  return calls_.of(op);
}

void RecordingGameService::answer(const LoginHandler& onAnswer) {
  player_ = scriptedPlayer_;
  if (onAnswer) onAnswer(player_.has_value());
}

void RecordingGameService::scriptLogin(std::optional<LocalPlayer> player) {
  scripted_ = true;
  scriptedPlayer_ = std::move(player);
  if (pendingLogin_) {
    LoginHandler waiting = std::move(pendingLogin_);
    pendingLogin_ = nullptr;
    answer(waiting);
  }
}

void RecordingGameService::init(LoginHandler onAnswer) {
  record({.op = "init", .flag = static_cast<bool>(onAnswer)});
  if (scripted_) {
    answer(onAnswer);
  } else if (onAnswer) {
    pendingLogin_ = std::move(onAnswer);
  }
}

void RecordingGameService::requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) {
  record({.op = "requestLocalPlayer"});
  if (player_ && onPlayer) onPlayer(*player_);
}

void RecordingGameService::reportScore(const std::string& category, long long value) {
  record({.op = "reportScore", .id = category, .value = static_cast<double>(value)});
}

void RecordingGameService::reportAchievement(const std::string& id, double percentComplete,
                                             bool showsBanner) {
  record({.op = "reportAchievement", .id = id, .value = percentComplete, .flag = showsBanner});
}

void RecordingGameService::showLeaderboards(LeaderboardScope scope,
                                            std::function<void()> onDismissed) {
  record({.op = "showLeaderboards", .id = leaderboardScopeName(scope)});
  // A second viewer replaces nothing: the one on screen keeps its dismissal.
  if (!onDismissed_) onDismissed_ = onDismissed ? std::move(onDismissed) : [] {};
}

void RecordingGameService::dismissLeaderboards() {
  if (!onDismissed_) return;
  auto dismissed = std::move(onDismissed_);
  onDismissed_ = nullptr;
  dismissed();
}

}  // namespace platform
