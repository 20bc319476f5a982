/*
 * Plays the part of a game service: requests and reports are logged through record(), then either
 * passed on to the service in forward_ or answered from scripted data. A login is answered at once
 * or waits for scriptLogin(), whereas leaderboard, achievement and replay answers queue up in
 * answers_ until deliverAnswers() runs. The logged-in player lives in player_, which is filled
 * only when a login is answered.
 */
#include "platform/headless/RecordingGameService.h"

namespace platform {

void RecordingGameService::record(ServiceCall call) {
  calls_.add(std::move(call));
  // The call was moved into the log above, so the listener is handed the stored entry.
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
    // The waiting handler is taken out and the member emptied before the answer, so loginPending()
    // is already false when the handler runs, and an init() made from inside it starts afresh.
    LoginHandler waiting = std::move(pendingLogin_);
    pendingLogin_ = nullptr;
    answer(waiting);
  }
}

void RecordingGameService::scriptLeaderboard(const LeaderboardPage& page) {
  pages_[{page.category, page.scope}] = page;
}

void RecordingGameService::scriptAchievements(std::vector<AchievementProgress> achievements) {
  achievements_ = std::move(achievements);
}

void RecordingGameService::init(LoginHandler onAnswer) {
  // The flag has to be read here, before onAnswer is moved away below.
  record({.op = "init", .flag = static_cast<bool>(onAnswer)});
  if (forward_) return forward_->init(std::move(onAnswer));
  if (scripted_) {
    // Without a scripted answer, a login that has no handler leaves nothing waiting, so a later
    // scriptLogin() fills player_ only at the next init().
    answer(onAnswer);
  } else if (onAnswer) {
    pendingLogin_ = std::move(onAnswer);
  }
}

bool RecordingGameService::isLoggedIn() const {
  return forward_ ? forward_->isLoggedIn() : player_.has_value();
}

std::string RecordingGameService::localPlayerAlias() const {
  if (forward_) return forward_->localPlayerAlias();
  return player_ ? player_->alias : "";
}

void RecordingGameService::requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) {
  record({.op = "requestLocalPlayer"});
  if (forward_) return forward_->requestLocalPlayer(std::move(onPlayer));
  if (player_ && onPlayer) onPlayer(*player_);
}

void RecordingGameService::setAlias(const std::string& alias) {
  record({.op = "setAlias", .id = alias});
  if (forward_) return forward_->setAlias(alias);
  if (player_) player_->alias = alias;
}

void RecordingGameService::reportScore(const std::string& category, long long value) {
  // Both kinds of report are logged once, as "reportScore"; here the replay is empty.
  reportScoreWithReplay(category, value, {});
}

void RecordingGameService::reportScoreWithReplay(const std::string& category, long long value,
                                                 const std::string& replay) {
  record({.op = "reportScore", .id = category, .value = static_cast<double>(value), .replay = replay});
  if (forward_) forward_->reportScoreWithReplay(category, value, replay);
}

void RecordingGameService::reportAchievement(const std::string& id, double percentComplete,
                                             bool showsBanner) {
  record({.op = "reportAchievement", .id = id, .value = percentComplete, .flag = showsBanner});
  if (forward_) forward_->reportAchievement(id, percentComplete, showsBanner);
}

void RecordingGameService::requestLeaderboard(const std::string& category, LeaderboardScope scope,
                                              PageHandler onPage) {
  record({.op = "requestLeaderboard", .id = category, .scope = leaderboardScopeName(scope)});
  if (forward_) return forward_->requestLeaderboard(category, scope, std::move(onPage));
  std::optional<LeaderboardPage> page;
  if (!unreachable_) {
    auto it = pages_.find({category, scope});
    // The page is copied at the time of the request, so scripting another one before delivery does
    // not change this answer. Unreachable leaves it nullopt, which differs from the empty page of
    // an unscripted board.
    page = it != pages_.end() ? it->second : LeaderboardPage{category, scope, {}, {}};
  }
  answers_.push_back([onPage = std::move(onPage), page] {
    if (onPage) onPage(page);
  });
}

void RecordingGameService::requestAchievements(AchievementsHandler onList) {
  record({.op = "requestAchievements"});
  if (forward_) return forward_->requestAchievements(std::move(onList));
  std::optional<std::vector<AchievementProgress>> list;
  if (!unreachable_) list = achievements_;
  answers_.push_back([onList = std::move(onList), list] {
    if (onList) onList(list);
  });
}

void RecordingGameService::requestReplay(long long scoreId, ReplayHandler onReplay) {
  record({.op = "requestReplay", .value = static_cast<double>(scoreId)});
  if (forward_) return forward_->requestReplay(scoreId, std::move(onReplay));
  std::optional<std::string> replay;
  if (auto it = replays_.find(scoreId); it != replays_.end() && !unreachable_) replay = it->second;
  answers_.push_back([onReplay = std::move(onReplay), replay] {
    if (onReplay) onReplay(replay);
  });
}

void RecordingGameService::deliverAnswers() {
  if (forward_) forward_->deliverAnswers();
  std::vector<std::function<void()>> due;
  // The queue is emptied before the answers run, because a handler may make new requests: those
  // join the fresh answers_ and wait for the next call instead of growing the vector under the
  // loop.
  due.swap(answers_);
  for (auto& answerNow : due) answerNow();
}

}  // namespace platform
