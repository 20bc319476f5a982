#pragma once
// Hexlume's own game service, reached at a service address over HTTP. Every report goes into
// the report queue on disk first and leaves it only when the server has taken it, one at a
// time in the order they came, so nothing is lost offline and a retry never counts twice.
// The first start registers a device player; its credentials are kept beside the records.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/GameService.h"
#include "platform/HttpClient.h"
#include "platform/PlayerCredentials.h"
#include "platform/ReportQueue.h"

namespace platform {

// An address the game service can be reached at: http:// or https://, a host, perhaps a port
// and a path, nothing else (no spaces, no user or password, no query).
bool isServiceAddress(const std::string& address);

class OnlineGameService : public GameService {
 public:
  using Clock = std::function<double()>;  // real milliseconds: the server's time, not the game's
  static constexpr double kFirstRetryMs = 1000, kLongestRetryMs = 60000;
  static constexpr int kBoardLength = 10, kAroundPlayer = 2;

  // newKey gives the reports' idempotency keys (tests make them predictable).
  OnlineGameService(std::string address, const std::filesystem::path& documentsDir, std::unique_ptr<HttpClient> http,
                    Clock clock = {}, std::function<std::string()> newKey = {});
  ~OnlineGameService() override;

  void init(LoginHandler onAnswer) override;
  bool isLoggedIn() const override { return loggedIn_; }
  void requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) override;
  std::string localPlayerAlias() const override { return loggedIn_ ? alias_ : std::string(); }
  void setAlias(const std::string& alias) override;
  void reportScore(const std::string& category, long long value) override;
  void reportScoreWithReplay(const std::string& category, long long value, const std::string& replay) override;
  void reportAchievement(const std::string& id, double percentComplete, bool showsBanner) override;
  void requestLeaderboard(const std::string& category, LeaderboardScope scope, PageHandler onPage) override;
  void requestAchievements(AchievementsHandler onList) override;
  void requestReplay(long long scoreId, ReplayHandler onReplay) override;
  void deliverAnswers() override;
  void setAnswerWaker(std::function<void()> wake) override { http_->setAnswerWaker(std::move(wake)); }
  double msUntilWanted() const override;

  // Nothing waits to be sent and no request is out.
  bool idle() const;
  bool awaitingAnswers() const { return http_->outstanding() > 0; }
  const ReportQueue& queue() const { return queue_; }
  const std::string& address() const { return address_; }

 private:
  void pump();
  void registerPlayer();
  void checkPlayer();
  void loggedInAs(const std::string& serverAlias);
  void loginFailed(const HttpAnswer& answer);
  void answerLogin(bool loggedIn);
  void sendReport(const QueuedReport& report);
  void reportAnswered(const QueuedReport& report, const HttpAnswer& answer);
  void retryLater(const HttpAnswer& answer);
  void credentialsRefused();

  std::string address_;
  std::filesystem::path credentialsFile_;
  ReportQueue queue_;
  std::optional<PlayerCredentials> credentials_;
  Clock clock_;
  bool started_ = false;
  bool loggedIn_ = false;
  std::string alias_;
  LoginHandler onLogin_;
  bool loginAnswered_ = false;
  bool loginBusy_ = false;
  bool reportBusy_ = false;
  double retryAtMs_ = 0;
  double backoffMs_ = 0;
  // Last, so that it goes first: its worker stops before anything its answers reach.
  std::unique_ptr<HttpClient> http_;
};

}  // namespace platform
