// Players, scores, best scores per scope period and achievement progress, on either engine.
// Every operation is one transaction on a borrowed connection; the caller passes the moment of
// a submission, so that the scope periods can be tested with any time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ConnectionPool.h"
#include "ScopePeriod.h"

namespace hexlume::server {

constexpr int kSchemaVersion = 5;

// What the replay check made of a score. none: it came without a replay; pending: its check is
// queued; verified: the replay plays to it; refused: the replay plays to something else (the
// score is kept, but off the boards); unverified: the check could not tell (another game
// version recorded the replay, it outran its time, or the checks were too busy to take it).
enum class Verification { none, pending, verified, refused, unverified };
const char* verificationName(Verification state);

struct PlayerLogin {
  std::string alias;
  std::string tokenHash;  // hex of SHA-256(token)
};

struct ScoreSubmission {
  std::string playerId, category;
  std::int64_t value = 0;
  std::string key;
  std::optional<std::string> replay;
  std::int64_t submittedAt = 0;  // seconds since 1970 UTC
  Verification verification = Verification::none;
};

struct SubmittedScore {
  std::int64_t scoreId = 0;
  bool duplicate = false;
  Verification verification = Verification::none;
  bool refused = false;  // the player check said no, or there is no such player: nothing stored
};

// Asked inside a submission's transaction, once the player's row is locked, with his stored
// token hash and how many submissions he has made in this UTC minute (this one included,
// counted in his row, so every server process over the database sees the same count): whether
// the submission may go on. The HTTP side checks the token and the player's limit here, so that
// a submission costs no round trip of its own for either.
using PlayerCheck = std::function<bool(const std::string& tokenHash, std::int64_t submissionsThisMinute)>;

// A pending score's check, claimed by one server process.
struct PendingCheck {
  std::int64_t scoreId = 0;
  std::string category;
  std::int64_t value = 0;
  std::string replay;
};

struct BoardEntry {
  std::int64_t rank = 0;
  std::string alias;
  std::int64_t value = 0;
  Verification verification = Verification::none;
  std::int64_t scoreId = 0;
};

struct Leaderboard {
  std::vector<BoardEntry> top;
  std::optional<BoardEntry> me;
  std::vector<BoardEntry> around;  // me included
};

struct Achievement {
  std::string id;
  double percent = 0;
};

struct PlayerSummary {
  std::string id, alias;
  std::int64_t createdAt = 0, scores = 0;
};

struct StoredScore {
  std::int64_t id = 0;
  std::string playerId, category;
  std::int64_t value = 0, submittedAt = 0;
  Verification verification = Verification::none;
  bool hasReplay = false;
};

class Storage {
 public:
  // Creates or migrates the schema before anything else runs.
  explicit Storage(ConnectionPool& pool);

  int schemaVersion();

  void createPlayer(const std::string& id, const std::string& tokenHash, const std::string& alias, std::int64_t now);
  std::optional<PlayerLogin> findPlayer(const std::string& id);
  void setAlias(const std::string& playerId, const std::string& alias);
  bool removePlayer(const std::string& playerId);

  SubmittedScore submitScore(const ScoreSubmission& score, const PlayerCheck& admits = {});
  Leaderboard leaderboard(const std::string& category, Scope scope, std::int64_t now, int limit, int around,
                          const std::optional<std::string>& playerId);
  std::optional<std::string> replay(std::int64_t scoreId);
  // The check's verdict. A refused score leaves the boards as a removed one does, and its
  // player's next best takes its place; the row stays, with its replay, for a look later.
  void setVerification(std::int64_t scoreId, Verification state);
  std::optional<StoredScore> score(std::int64_t scoreId);
  // Up to `limit` pending scores with replays that no running server process is checking,
  // claimed for this one: a score is claimed when it is submitted and here, and a claim is let go
  // when its process stops in order or, when it could not, is taken as abandoned after a while.
  // Several processes claiming at once never get the same score.
  std::vector<PendingCheck> claimPendingChecks(std::int64_t now, int limit);
  // Lets go of claims whose checks were never made, so that the next process to start takes them.
  void releaseChecks(const std::vector<std::int64_t>& scoreIds);
  // Removes a score and lets the player's next best in each of its periods take its place.
  bool removeScore(std::int64_t scoreId);

  // The best percent kept for the achievement after this report.
  double reportAchievement(const std::string& playerId, const std::string& id, double percent);
  std::vector<Achievement> achievements(const std::string& playerId);

  // Counts the rank buckets again from the best rows: for the migration that brought them and
  // for tools that write best rows in bulk.
  void recountRanks();

  std::vector<PlayerSummary> players();
  std::vector<StoredScore> scores(const std::optional<std::string>& category);

 private:
  void migrate();
  static void recountRanks(Database& db);
  // Takes the score's best rows off the boards and puts the player's next best score that is
  // not refused in each period in their place.
  static void takeOffBoards(Database& db, std::int64_t scoreId, const std::string& player,
                            const std::string& category);

  ConnectionPool& pool_;
};

}  // namespace hexlume::server
