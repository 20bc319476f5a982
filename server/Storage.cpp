#include "Storage.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "RankBuckets.h"

namespace hexlume::server {

namespace {

// Version 1: players, scores, the best rows and the achievements.
std::string firstSchema(const SqlDialect& d) {
  return
      std::string("CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, alias TEXT NOT NULL,"
                  " created_at BIGINT NOT NULL);") +
      "CREATE TABLE scores (id " + d.autoIdPrimaryKey +
      ", player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, category TEXT NOT NULL,"
      " value BIGINT NOT NULL, idempotency_key TEXT NOT NULL, submitted_at BIGINT NOT NULL,"
      " verified SMALLINT NOT NULL DEFAULT 0, replay " + d.blobType + ","
      " UNIQUE (player_id, idempotency_key));"
      "CREATE INDEX scores_by_category ON scores (category, id);"
      // One row per category, scope period and player: his best. The rank order is ascending on
      // all three of minus_value, submitted_at and score_id (higher value first, then the earlier
      // score), so that a rank is one count over one index range and a row comparison finds the
      // neighbours.
      "CREATE TABLE best_scores (category TEXT NOT NULL, scope SMALLINT NOT NULL, period BIGINT NOT NULL,"
      " player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, minus_value BIGINT NOT NULL,"
      " submitted_at BIGINT NOT NULL, score_id BIGINT NOT NULL REFERENCES scores(id) ON DELETE CASCADE,"
      " PRIMARY KEY (category, scope, period, player_id));"
      "CREATE INDEX best_scores_by_rank ON best_scores (category, scope, period, minus_value, submitted_at, score_id);"
      "CREATE INDEX best_scores_by_score ON best_scores (score_id);"
      "CREATE TABLE achievements (player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
      " achievement TEXT NOT NULL, percent DOUBLE PRECISION NOT NULL, PRIMARY KEY (player_id, achievement));";
}

// Version 2: the count of best rows per value bucket, from which a rank is summed.
const char* const kRankBuckets =
    "CREATE TABLE rank_buckets (category TEXT NOT NULL, scope SMALLINT NOT NULL, period BIGINT NOT NULL,"
    " bucket BIGINT NOT NULL, players BIGINT NOT NULL, PRIMARY KEY (category, scope, period, bucket))";

// Version 3: each player's submissions of the current minute, counted where every server
// process over the database sees them.
const char* const kSubmissionCount =
    "ALTER TABLE players ADD COLUMN submission_minute BIGINT NOT NULL DEFAULT 0;"
    "ALTER TABLE players ADD COLUMN submissions BIGINT NOT NULL DEFAULT 0";

// Version 4: the replay check's verdict in words, in place of a yes/no that could not tell a
// refused score or one of another game version from a score that came without a replay.
const char* const kVerification =
    "ALTER TABLE scores ADD COLUMN verification TEXT NOT NULL DEFAULT 'none';"
    "UPDATE scores SET verification = CASE WHEN verified = 1 THEN 'verified'"
    " WHEN replay IS NOT NULL THEN 'unverified' ELSE 'none' END;"
    "ALTER TABLE scores DROP COLUMN verified";

// Version 5: which pending scores a server process has taken to check, and since when, so that
// the checks a stopped process never made are taken up by the next one, by one process only.
const char* const kCheckClaims =
    "ALTER TABLE scores ADD COLUMN check_claimed_at BIGINT;"
    "CREATE INDEX scores_pending ON scores (id) WHERE verification = 'pending'";

// A check takes seconds (the checker gives up on a replay that runs longer); a claim this old
// belongs to a process that ended without letting go of it.
constexpr std::int64_t kAbandonedClaimSeconds = 600;

constexpr Verification kVerifications[] = {Verification::none, Verification::pending, Verification::verified,
                                           Verification::refused, Verification::unverified};

Verification verificationOf(const std::string& name) {
  for (Verification v : kVerifications)
    if (name == verificationName(v)) return v;
  return Verification::unverified;  // no other word is ever written
}

// One board's bucket and the change of its count. Changes are applied in key order, so that two
// transactions never wait for each other's bucket rows the other way round.
using BucketKey = std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t>;
using BucketChanges = std::map<BucketKey, std::int64_t>;

// Rows written by one statement: a submission's few best rows and bucket changes cost one round
// trip each instead of one per row, and a recount stays within every engine's parameter limit.
// Each count of rows is its own prepared statement, so the batch is kept small.
constexpr std::size_t kRowsPerStatement = 8;

// "INSERT INTO <table> (<columns>) VALUES ($1, $2...), ($n...) <tail>" for `rows` rows.
std::string multiRowInsert(const std::string& head, std::size_t columns, std::size_t rows, const std::string& tail) {
  std::string sql = head + " VALUES ";
  for (std::size_t r = 0; r < rows; ++r) {
    sql += r ? ", (" : "(";
    for (std::size_t c = 0; c < columns; ++c) sql += (c ? ", $" : "$") + std::to_string(r * columns + c + 1);
    sql += ")";
  }
  return sql + " " + tail;
}

// Writes rows of `columns` values each, kRowsPerStatement to a statement.
void insertRows(Database& db, const std::string& head, std::size_t columns, const std::vector<SqlValue>& values,
                const std::string& tail) {
  const std::size_t rows = values.size() / columns;
  for (std::size_t first = 0; first < rows; first += kRowsPerStatement) {
    std::size_t count = std::min(kRowsPerStatement, rows - first);
    std::vector<SqlValue> batch(values.begin() + static_cast<std::ptrdiff_t>(first * columns),
                                values.begin() + static_cast<std::ptrdiff_t>((first + count) * columns));
    db.run(multiRowInsert(head, columns, count, tail), batch);
  }
}

void applyBucketChanges(Database& db, const BucketChanges& changes) {
  std::vector<SqlValue> values;
  for (const auto& [key, change] : changes) {
    if (change == 0) continue;
    const auto& [category, scope, period, bucket] = key;
    values.insert(values.end(), {category, scope, period, bucket, change});
  }
  insertRows(db, "INSERT INTO rank_buckets (category, scope, period, bucket, players)", 5, values,
             "ON CONFLICT (category, scope, period, bucket) DO UPDATE SET players = rank_buckets.players + excluded.players");
}

// A board row's columns and where they come from, after a SELECT and its columns of its own.
const char* const kEntryColumns =
    " -b.minus_value, p.alias, s.verification, b.score_id, b.submitted_at FROM best_scores b"
    " JOIN players p ON p.id = b.player_id JOIN scores s ON s.id = b.score_id"
    " WHERE b.category = $1 AND b.scope = $2 AND b.period = $3 ";

// A board row's place in the rank order (minus_value, submitted_at, score_id).
std::tuple<std::int64_t, std::int64_t, std::int64_t> placeOf(const SqlRow& row) {
  return {-row.integer(0), row.integer(4), row.integer(3)};
}

BoardEntry entryOf(const SqlRow& row, std::int64_t rank) {
  return {rank, row.text(1), row.integer(0), verificationOf(row.text(2)), row.integer(3)};
}

}  // namespace

const char* verificationName(Verification state) {
  switch (state) {
    case Verification::none: return "none";
    case Verification::pending: return "pending";
    case Verification::verified: return "verified";
    case Verification::refused: return "refused";
    case Verification::unverified: return "unverified";
  }
  return "none";
}

Storage::Storage(ConnectionPool& pool) : pool_(pool) { migrate(); }

void Storage::migrate() {
  auto db = pool_.borrow();
  Transaction t(*db);
  db->lockSchema();
  db->runScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  auto rows = db->run("SELECT version FROM schema_version");
  int version = 0;
  if (rows.empty()) db->run("INSERT INTO schema_version (version) VALUES (0)");
  else version = static_cast<int>(rows[0].integer(0));
  if (version > kSchemaVersion)
    throw DatabaseError("the database has schema " + std::to_string(version) + ", newer than this server's " +
                        std::to_string(kSchemaVersion));
  if (version < 1) db->runScript(firstSchema(db->dialect()));
  if (version < 2) {
    db->runScript(kRankBuckets);
    recountRanks(*db);
  }
  if (version < 3) db->runScript(kSubmissionCount);
  if (version < 4) db->runScript(kVerification);
  if (version < 5) db->runScript(kCheckClaims);
  db->run("UPDATE schema_version SET version = $1", {std::int64_t{kSchemaVersion}});
  t.commit();
}

void Storage::recountRanks() {
  auto db = pool_.borrow();
  Transaction t(*db);
  recountRanks(*db);
  t.commit();
}

void Storage::recountRanks(Database& db) {
  db.run("DELETE FROM rank_buckets");
  BucketChanges counts;
  for (const SqlRow& row : db.run("SELECT category, scope, period, minus_value FROM best_scores"))
    counts[{row.text(0), row.integer(1), row.integer(2), rankBucket(-row.integer(3))}] += 1;
  applyBucketChanges(db, counts);
}

int Storage::schemaVersion() {
  auto db = pool_.borrow();
  return static_cast<int>(db->run("SELECT version FROM schema_version").at(0).integer(0));
}

void Storage::createPlayer(const std::string& id, const std::string& tokenHash, const std::string& alias,
                           std::int64_t now) {
  auto db = pool_.borrow();
  Transaction t(*db);
  db->run("INSERT INTO players (id, token_hash, alias, created_at) VALUES ($1, $2, $3, $4)", {id, tokenHash, alias, now});
  t.commit();
}

std::optional<PlayerLogin> Storage::findPlayer(const std::string& id) {
  auto db = pool_.borrow();
  auto rows = db->run("SELECT alias, token_hash FROM players WHERE id = $1", {id});
  if (rows.empty()) return std::nullopt;
  return PlayerLogin{rows[0].text(0), rows[0].text(1)};
}

void Storage::setAlias(const std::string& playerId, const std::string& alias) {
  auto db = pool_.borrow();
  Transaction t(*db);
  db->run("UPDATE players SET alias = $2 WHERE id = $1", {playerId, alias});
  t.commit();
}

bool Storage::removePlayer(const std::string& playerId) {
  auto db = pool_.borrow();
  Transaction t(*db);
  db->run("SELECT id FROM players WHERE id = $1" + std::string(db->dialect().lockRow), {playerId});
  BucketChanges changes;
  for (const SqlRow& row :
       db->run("SELECT category, scope, period, minus_value FROM best_scores WHERE player_id = $1", {playerId}))
    changes[{row.text(0), row.integer(1), row.integer(2), rankBucket(-row.integer(3))}] -= 1;
  applyBucketChanges(*db, changes);
  // The cascade takes his scores, best scores and achievements with him.
  bool found = !db->run("DELETE FROM players WHERE id = $1 RETURNING id", {playerId}).empty();
  t.commit();
  return found;
}

SubmittedScore Storage::submitScore(const ScoreSubmission& score, const PlayerCheck& admits) {
  auto db = pool_.borrow();
  Transaction t(*db);
  // The player's submissions take turns on his row, so that each sees the best rows the one
  // before left; the same statement counts it in his minute. A refused one rolls its count back.
  auto player = db->run(
      "UPDATE players SET submissions = CASE WHEN submission_minute = $2 THEN submissions + 1 ELSE 1 END,"
      " submission_minute = $2 WHERE id = $1 RETURNING token_hash, submissions",
      {score.playerId, score.submittedAt / 60});
  if (admits && (player.empty() || !admits(player[0].text(0), player[0].integer(1)))) return {0, false, Verification::none, true};
  SqlValue replay = score.replay ? SqlValue(Bytes{*score.replay}) : SqlValue(nullptr);
  auto inserted = db->run(
      "INSERT INTO scores (player_id, category, value, idempotency_key, submitted_at, verification, replay,"
      " check_claimed_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
      " ON CONFLICT (player_id, idempotency_key) DO NOTHING RETURNING id",
      {score.playerId, score.category, score.value, score.key, score.submittedAt,
       std::string(verificationName(score.verification)), replay,
       // A pending score is this process's to check from the start.
       score.verification == Verification::pending ? SqlValue(score.submittedAt) : SqlValue(nullptr)});
  if (inserted.empty()) {
    auto first = db->run("SELECT id, verification FROM scores WHERE player_id = $1 AND idempotency_key = $2",
                         {score.playerId, score.key});
    t.commit();
    return {first.at(0).integer(0), true, verificationOf(first.at(0).text(1))};
  }
  std::int64_t scoreId = inserted[0].integer(0);
  std::map<std::int64_t, std::int64_t> heldBest;  // scope -> minus_value of the best row now
  for (const SqlRow& row : db->run(
           "SELECT scope, minus_value FROM best_scores WHERE category = $1 AND player_id = $2 AND"
           " ((scope = 0 AND period = $3) OR (scope = 1 AND period = $4) OR (scope = 2 AND period = 0))",
           {score.category, score.playerId, periodOf(Scope::today, score.submittedAt),
            periodOf(Scope::week, score.submittedAt)}))
    heldBest[row.integer(0)] = row.integer(1);
  BucketChanges changes;
  std::vector<SqlValue> bestRows;
  for (Scope scope : kScopes) {
    std::int64_t scopeNumber = static_cast<int>(scope), period = periodOf(scope, score.submittedAt);
    auto held = heldBest.find(scopeNumber);
    if (held != heldBest.end() && held->second <= -score.value) continue;  // not better: a tie keeps the earlier
    bestRows.insert(bestRows.end(),
                    {score.category, scopeNumber, period, score.playerId, -score.value, score.submittedAt, scoreId});
    if (held != heldBest.end()) changes[{score.category, scopeNumber, period, rankBucket(-held->second)}] -= 1;
    changes[{score.category, scopeNumber, period, rankBucket(score.value)}] += 1;
  }
  insertRows(*db, "INSERT INTO best_scores (category, scope, period, player_id, minus_value, submitted_at, score_id)", 7,
             bestRows,
             "ON CONFLICT (category, scope, period, player_id) DO UPDATE SET minus_value = excluded.minus_value,"
             " submitted_at = excluded.submitted_at, score_id = excluded.score_id");
  applyBucketChanges(*db, changes);
  t.commit();
  return {scoreId, false, score.verification};
}

Leaderboard Storage::leaderboard(const std::string& category, Scope scope, std::int64_t now, int limit, int around,
                                 const std::optional<std::string>& playerId) {
  auto db = pool_.borrow();
  Transaction t(*db, Transaction::Kind::read);
  std::vector<SqlValue> board{category, std::int64_t{static_cast<int>(scope)}, periodOf(scope, now), std::int64_t{limit}};
  // The top and the player's own row in one round trip: the first column tells them apart. The
  // player's row asks for nobody when there is no player.
  board.emplace_back(playerId ? SqlValue(*playerId) : SqlValue(nullptr));
  auto firstRows = db->run(std::string("SELECT * FROM (SELECT 0, ") + kEntryColumns +
                               "ORDER BY b.minus_value, b.submitted_at, b.score_id LIMIT $4) top"
                               " UNION ALL SELECT * FROM (SELECT 1, " + kEntryColumns + "AND b.player_id = $5) mine",
                           board);
  Leaderboard out;
  std::optional<SqlRow> mine;
  for (SqlRow& row : firstRows) {
    bool isMine = row.integer(0) == 1;
    row.cells.erase(row.cells.begin());
    if (isMine) mine = std::move(row);
    else out.top.push_back(entryOf(row, static_cast<std::int64_t>(out.top.size()) + 1));
  }
  if (!mine) return out;
  std::int64_t value = mine->integer(0);
  // The players of the buckets above his and those ahead of him inside his own bucket give his
  // rank; the rows just above and below him follow it, all in one round trip. The first column
  // orders them: the rank, then the rows above from the nearest, then those below.
  std::int64_t bucket = rankBucket(value);
  std::vector<SqlValue> position{category, board[1], board[2], -value, mine->integer(4), mine->integer(3),
                                 bucket, -bucketHighest(bucket), std::int64_t{around}};
  auto near = db->run(
      "SELECT 0, CAST((SELECT coalesce(sum(players), 0) FROM rank_buckets WHERE category = $1 AND scope = $2"
      " AND period = $3 AND bucket > $7) + (SELECT count(*) FROM best_scores WHERE category = $1"
      " AND scope = $2 AND period = $3 AND minus_value >= $8"
      " AND (minus_value, submitted_at, score_id) < ($4, $5, $6)) AS BIGINT), NULL, NULL, NULL, NULL"
      " UNION ALL SELECT * FROM (SELECT 1, " + std::string(kEntryColumns) +
          "AND (b.minus_value, b.submitted_at, b.score_id) < ($4, $5, $6)"
          " ORDER BY b.minus_value DESC, b.submitted_at DESC, b.score_id DESC LIMIT $9) above"
          " UNION ALL SELECT * FROM (SELECT 2, " + kEntryColumns +
          "AND (b.minus_value, b.submitted_at, b.score_id) > ($4, $5, $6)"
          " ORDER BY b.minus_value, b.submitted_at, b.score_id LIMIT $9) below",
      position);
  t.commit();
  std::int64_t rank = 1;
  std::vector<SqlRow> above, below;
  for (SqlRow& row : near) {
    std::int64_t part = row.integer(0);
    row.cells.erase(row.cells.begin());
    if (part == 0) rank += row.integer(0);
    else (part == 1 ? above : below).push_back(std::move(row));
  }
  // The rows above come nearest first; the board lists them from the top down.
  std::sort(above.begin(), above.end(), [](const SqlRow& a, const SqlRow& b) { return placeOf(a) > placeOf(b); });
  std::sort(below.begin(), below.end(), [](const SqlRow& a, const SqlRow& b) { return placeOf(a) < placeOf(b); });
  for (std::size_t i = above.size(); i-- > 0;)
    out.around.push_back(entryOf(above[i], rank - static_cast<std::int64_t>(i) - 1));
  out.me = entryOf(*mine, rank);
  out.around.push_back(*out.me);
  for (std::size_t i = 0; i < below.size(); ++i)
    out.around.push_back(entryOf(below[i], rank + static_cast<std::int64_t>(i) + 1));
  return out;
}

std::optional<std::string> Storage::replay(std::int64_t scoreId) {
  auto db = pool_.borrow();
  auto rows = db->run("SELECT replay FROM scores WHERE id = $1 AND replay IS NOT NULL", {scoreId});
  if (rows.empty()) return std::nullopt;
  return rows[0].text(0);
}

void Storage::setVerification(std::int64_t scoreId, Verification state) {
  auto db = pool_.borrow();
  Transaction t(*db);
  auto owner = db->run("SELECT player_id, category, verification FROM scores WHERE id = $1", {scoreId});
  if (owner.empty()) return;  // removed meanwhile, with its player
  const std::string player = owner[0].text(0), category = owner[0].text(1);
  db->run("SELECT id FROM players WHERE id = $1" + std::string(db->dialect().lockRow), {player});
  db->run("UPDATE scores SET verification = $2 WHERE id = $1", {scoreId, std::string(verificationName(state))});
  if (state == Verification::refused && verificationOf(owner[0].text(2)) != Verification::refused)
    takeOffBoards(*db, scoreId, player, category);
  t.commit();
}

std::optional<StoredScore> Storage::score(std::int64_t scoreId) {
  auto db = pool_.borrow();
  auto rows = db->run("SELECT player_id, category, value, submitted_at, verification, replay IS NOT NULL FROM scores"
                      " WHERE id = $1",
                      {scoreId});
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows[0];
  // SQLite answers the comparison as 0/1, PostgreSQL as f/t.
  return StoredScore{scoreId, row.text(0), row.text(1), row.integer(2), row.integer(3), verificationOf(row.text(4)),
                     row.text(5) == "1" || row.text(5) == "t"};
}

std::vector<PendingCheck> Storage::claimPendingChecks(std::int64_t now, int limit) {
  auto db = pool_.borrow();
  Transaction t(*db);
  auto rows = db->run("UPDATE scores SET check_claimed_at = $1 WHERE id IN (SELECT id FROM scores"
                      " WHERE verification = 'pending' AND replay IS NOT NULL"
                      " AND (check_claimed_at IS NULL OR check_claimed_at < $2) ORDER BY id LIMIT $3" +
                          std::string(db->dialect().lockRowsNotHeld) + ") RETURNING id, category, value, replay",
                      {now, now - kAbandonedClaimSeconds, std::int64_t{limit}});
  t.commit();
  std::vector<PendingCheck> out;
  for (const SqlRow& row : rows) out.push_back({row.integer(0), row.text(1), row.integer(2), row.text(3)});
  return out;
}

void Storage::releaseChecks(const std::vector<std::int64_t>& scoreIds) {
  auto db = pool_.borrow();
  Transaction t(*db);
  for (std::int64_t id : scoreIds)
    db->run("UPDATE scores SET check_claimed_at = NULL WHERE id = $1 AND verification = 'pending'", {id});
  t.commit();
}

bool Storage::removeScore(std::int64_t scoreId) {
  auto db = pool_.borrow();
  Transaction t(*db);
  auto owner = db->run("SELECT player_id, category FROM scores WHERE id = $1", {scoreId});
  if (owner.empty()) return false;
  const std::string player = owner[0].text(0), category = owner[0].text(1);
  db->run("SELECT id FROM players WHERE id = $1" + std::string(db->dialect().lockRow), {player});
  takeOffBoards(*db, scoreId, player, category);
  db->run("DELETE FROM scores WHERE id = $1", {scoreId});
  t.commit();
  return true;
}

void Storage::takeOffBoards(Database& db, std::int64_t scoreId, const std::string& player,
                            const std::string& category) {
  // The periods where this score is the player's best.
  auto heldBest = db.run("DELETE FROM best_scores WHERE score_id = $1 RETURNING scope, period, minus_value", {scoreId});
  BucketChanges changes;
  for (const SqlRow& held : heldBest) {
    std::int64_t scope = held.integer(0), period = held.integer(1);
    changes[{category, scope, period, rankBucket(-held.integer(2))}] -= 1;
    TimeSpan span = periodSpan(static_cast<Scope>(scope), period);
    auto next = db.run(
        "INSERT INTO best_scores (category, scope, period, player_id, minus_value, submitted_at, score_id)"
        " SELECT category, $3, $4, player_id, -value, submitted_at, id FROM scores"
        " WHERE player_id = $1 AND category = $2 AND submitted_at >= $5 AND submitted_at < $6 AND id <> $7"
        " AND verification <> 'refused' ORDER BY value DESC, submitted_at, id LIMIT 1 RETURNING minus_value",
        {player, category, scope, period, span.begin, span.end, scoreId});
    if (!next.empty()) changes[{category, scope, period, rankBucket(-next[0].integer(0))}] += 1;
  }
  applyBucketChanges(db, changes);
}

double Storage::reportAchievement(const std::string& playerId, const std::string& id, double percent) {
  auto db = pool_.borrow();
  Transaction t(*db);
  db->run("INSERT INTO achievements (player_id, achievement, percent) VALUES ($1, $2, $3)"
          " ON CONFLICT (player_id, achievement) DO UPDATE SET percent = excluded.percent"
          " WHERE excluded.percent > achievements.percent",
          {playerId, id, percent});
  double best = db->run("SELECT percent FROM achievements WHERE player_id = $1 AND achievement = $2", {playerId, id})
                    .at(0)
                    .real(0);
  t.commit();
  return best;
}

std::vector<Achievement> Storage::achievements(const std::string& playerId) {
  auto db = pool_.borrow();
  std::vector<Achievement> out;
  for (const SqlRow& row :
       db->run("SELECT achievement, percent FROM achievements WHERE player_id = $1 ORDER BY achievement", {playerId}))
    out.push_back({row.text(0), row.real(1)});
  return out;
}

std::vector<PlayerSummary> Storage::players() {
  auto db = pool_.borrow();
  std::vector<PlayerSummary> out;
  for (const SqlRow& row : db->run("SELECT p.id, p.alias, p.created_at, (SELECT count(*) FROM scores s WHERE"
                                   " s.player_id = p.id) FROM players p ORDER BY p.created_at, p.id"))
    out.push_back({row.text(0), row.text(1), row.integer(2), row.integer(3)});
  return out;
}

std::vector<StoredScore> Storage::scores(const std::optional<std::string>& category) {
  auto db = pool_.borrow();
  const std::string columns =
      "SELECT id, player_id, category, value, submitted_at, verification, replay IS NOT NULL FROM scores ";
  auto rows = category ? db->run(columns + "WHERE category = $1 ORDER BY id", {*category})
                       : db->run(columns + "ORDER BY id");
  std::vector<StoredScore> out;
  for (const SqlRow& row : rows) {
    StoredScore s{row.integer(0), row.text(1), row.text(2), row.integer(3), row.integer(4), verificationOf(row.text(5)),
                  false};
    // SQLite answers the comparison as 0/1, PostgreSQL as f/t.
    s.hasReplay = row.text(6) == "1" || row.text(6) == "t";
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace hexlume::server
