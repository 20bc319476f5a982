#pragma once
// The online game service (leaderboards and achievements). The game only sends: it never
// waits for a report's answer. The answers it does use, the login, the local player and the
// viewer's dismissal, come back through callbacks on the frame loop's thread.
#include <functional>
#include <string>

namespace platform {

struct LocalPlayer {
  std::string playerId;
  std::string alias;
};

enum class LeaderboardScope { today, week, allTime };

const char* leaderboardScopeName(LeaderboardScope scope);

class GameService {
 public:
  // true: a player is logged in.
  using LoginHandler = std::function<void(bool loggedIn)>;

  virtual ~GameService() = default;

  // Starts the login. onAnswer is called once with the answer; it may be empty when the
  // caller only wants the service to re-check (the app coming back from the background).
  virtual void init(LoginHandler onAnswer) = 0;
  virtual bool isLoggedIn() const = 0;
  // Answers with the logged-in player; without a login it never answers.
  virtual void requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) = 0;
  // Empty until a player is logged in.
  virtual std::string localPlayerAlias() const = 0;

  // Fire and forget: what cannot be delivered is dropped by the service.
  virtual void reportScore(const std::string& category, long long value) = 0;
  virtual void reportAchievement(const std::string& id, double percentComplete,
                                 bool showsBanner) = 0;

  // Opens the service's leaderboard viewer; onDismissed runs once when the player closes it.
  virtual void showLeaderboards(LeaderboardScope scope, std::function<void()> onDismissed) = 0;
};

}  // namespace platform
