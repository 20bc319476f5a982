#pragma once
// The online game service (leaderboards and achievements). The game never waits for a
// report's answer. The answers it does use (the login, the local player, the viewer's pages)
// come back through callbacks on the frame loop's thread.
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct LocalPlayer {
  std::string playerId;
  std::string alias;
};

enum class LeaderboardScope { today, week, allTime };

const char* leaderboardScopeName(LeaderboardScope scope);

struct LeaderboardEntry {
  long rank = 0;
  std::string alias;
  long long value = 0;
  bool isPlayer = false;  // the local player's own entry
  bool verified = false;  // the service played the score's replay and it reached the value
  long long scoreId = 0;  // the service's id of the score, 0 when it gives none
  bool hasReplay = false;  // the service keeps the replay of the game that made it
  bool operator==(const LeaderboardEntry&) const = default;
};

// One board as the viewer shows it: the best entries, and the local player's place with the
// entries around it (empty when he has no score in the scope).
struct LeaderboardPage {
  std::string category;
  LeaderboardScope scope = LeaderboardScope::week;
  std::vector<LeaderboardEntry> top;
  std::vector<LeaderboardEntry> aroundPlayer;
  bool operator==(const LeaderboardPage&) const = default;
};

struct AchievementProgress {
  std::string id;  // as reported: prefix + "." + short id
  double percent = 0;
  bool operator==(const AchievementProgress&) const = default;
};

class GameService {
 public:
  // true: a player is logged in.
  using LoginHandler = std::function<void(bool loggedIn)>;
  // nullopt: the service could not be reached or answered nothing usable.
  using PageHandler = std::function<void(const std::optional<LeaderboardPage>&)>;
  using AchievementsHandler = std::function<void(const std::optional<std::vector<AchievementProgress>>&)>;
  // The replay file's bytes, or nullopt when there is none or the answer was not one.
  using ReplayHandler = std::function<void(const std::optional<std::string>&)>;

  virtual ~GameService() = default;

  // Starts the login. onAnswer is called with the answer; a service that could not reach its
  // server at first calls it again once it has logged in later. It may be empty when the
  // caller only wants the service to re-check (the app coming back from the background).
  virtual void init(LoginHandler onAnswer) = 0;
  virtual bool isLoggedIn() const = 0;
  // Answers with the logged-in player; without a login it never answers.
  virtual void requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) = 0;
  // Empty until a player is logged in.
  virtual std::string localPlayerAlias() const = 0;
  // The name the player gave himself in the game; the service shows it on the boards.
  virtual void setAlias(const std::string& alias) = 0;

  // The game never hears of a report again: the service delivers it or drops it.
  virtual void reportScore(const std::string& category, long long value) = 0;
  // The same with the replay of the game that made the score (its file's bytes), which a
  // service that checks scores plays to see that the game reached it. Others drop the replay.
  virtual void reportScoreWithReplay(const std::string& category, long long value, const std::string& replay) {
    (void)replay;
    reportScore(category, value);
  }
  virtual void reportAchievement(const std::string& id, double percentComplete,
                                 bool showsBanner) = 0;

  // What the leaderboard viewer shows; each answers once.
  virtual void requestLeaderboard(const std::string& category, LeaderboardScope scope, PageHandler onPage) = 0;
  virtual void requestAchievements(AchievementsHandler onList) = 0;
  // The replay behind a board's entry (its scoreId), for the viewer to play. A service that
  // keeps no replays answers none.
  virtual void requestReplay(long long scoreId, ReplayHandler onReplay) {
    (void)scoreId;
    if (onReplay) onReplay(std::nullopt);
  }

  // The frame loop hands over the answers that arrived since the last frame; a service whose
  // answers come in on another thread runs their callbacks only here.
  virtual void deliverAnswers() {}
  // How a frame loop that sleeps while nothing is due learns of an answer: called on whatever
  // thread the answer arrived on.
  virtual void setAnswerWaker(std::function<void()>) {}
  // Real milliseconds until the service wants deliverAnswers() again although no answer came
  // (a retry it waits for); infinity when only an answer gives it something to do.
  virtual double msUntilWanted() const { return std::numeric_limits<double>::infinity(); }
};

}  // namespace platform
