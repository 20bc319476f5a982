// The storage on each engine: scope periods in UTC, ranks and neighbours, idempotent scores,
// removals and the schema's version.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "EngineTest.h"
#include "Storage.h"

namespace hexlume::server::testing {
namespace {

constexpr const char* kBoard = "com.korvani.lumHD";
// Moments around the end of ISO week 52 of 2026 (UTC).
constexpr std::int64_t kFri00 = 1798156800, kFri2359 = 1798243199, kSat00 = 1798243200;
// kMon28 is one second after kSun2359 and 604800 seconds, seven days, after kMon21, so the first
// two lie in one week and kMon28 opens the next.
constexpr std::int64_t kMon21 = 1797811200, kSun2359 = 1798415999, kMon28 = 1798416000;
// kMonJan4 is seven days after kMon28, so the Thursday and the Sunday before it share a week
// although the year changes between them.
constexpr std::int64_t kThu31Noon = 1798718400, kSunJan3Last = 1799020799, kMonJan4 = 1799020800;

class StorageTest : public StorageEngineTest {
 protected:
  StorageTest() : StorageEngineTest(4) {}


  // Makes a player with a 16-digit id counted up from 1000000000000001. Every player gets the same
  // stored hash, "hash", which the submission check test expects to see.
  std::string player(const std::string& alias) {
    std::string id = std::to_string(1000000000000000 + ++players_);
    storage_->createPlayer(id, "hash", alias, 0);
    return id;
  }
  // Without a key, each call takes a new one ("key1", "key2" and so on), so repeated calls are
  // separate scores. Pass a key to test a retry. The score has no replay.
  SubmittedScore submit(const std::string& playerId, std::int64_t value, std::int64_t at, const std::string& key = "",
                        const std::string& category = kBoard) {
    std::string k = key.empty() ? "key" + std::to_string(++keys_) : key;
    return storage_->submitScore({playerId, category, value, k, std::nullopt, at});
  }
  // Reduces a board to alias and value in rank order, so a test can compare it with a literal
  // list. It asks for no neighbours and for no particular player.
  std::vector<std::pair<std::string, std::int64_t>> board(Scope scope, std::int64_t now, int limit = 50) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const BoardEntry& e : storage_->leaderboard(kBoard, scope, now, limit, 0, std::nullopt).top)
      out.emplace_back(e.alias, e.value);
    return out;
  }

  // GoogleTest builds a new fixture for each test, so both counters start again at zero.
  int players_ = 0, keys_ = 0;
};

// Each case stores one score at submittedAt and asks for the board as of askedAt. Both times are
// passed in, so the result does not depend on the clock of the machine.
TEST_P(StorageTest, ScopesAreTheUtcDayAndTheIsoWeek) {
  struct Case {
    const char* what;
    std::int64_t submittedAt, askedAt;
    Scope scope;
    bool listed;
  };
  const Case cases[] = {
      {"last second of a day, asked that day", kFri2359, kFri00, Scope::today, true},
      {"last second of a day, asked the next day", kFri2359, kSat00, Scope::today, false},
      {"first second of a day, asked its last second", kSat00, kSat00 + 86399, Scope::today, true},
      {"Sunday's last second, asked on that week's Monday", kSun2359, kMon21, Scope::week, true},
      {"Sunday's last second, asked on the next Monday", kSun2359, kMon28, Scope::week, false},
      {"Monday's first second, asked on the Sunday before", kMon28, kSun2359, Scope::week, false},
      {"a week across the new year, asked in January", kThu31Noon, kSunJan3Last, Scope::week, true},
      {"a week across the new year, asked the next Monday", kThu31Noon, kMonJan4, Scope::week, false},
      {"a week across the new year, not the same day", kThu31Noon, kSunJan3Last, Scope::today, false},
      {"all time, asked years later", kFri00, kFri00 + 5 * 365 * 86400LL, Scope::allTime, true},
  };
  for (const Case& c : cases) {
    // The alias is the case's own description, which is how its entry is found on the board.
    std::string id = player(c.what);
    submit(id, 100, c.submittedAt);
    bool listed = false;
    for (const BoardEntry& e : storage_->leaderboard(kBoard, c.scope, c.askedAt, 50, 0, id).top)
      listed = listed || e.alias == c.what;
    EXPECT_EQ(listed, c.listed) << c.what;
    // Leaves the board empty for the next case, which uses the same category and often the same
    // days.
    storage_->removePlayer(id);
  }
}

TEST_P(StorageTest, RanksCountEachPlayersBestOnceAndTiesGoToTheEarlierScore) {
  std::string ann = player("ANN"), bob = player("BOB"), cyd = player("CYD"), dan = player("DAN");
  submit(ann, 500, kFri00 + 10);
  submit(bob, 700, kFri00 + 20);
  submit(cyd, 500, kFri00 + 5);   // ties ANN, earlier
  submit(ann, 300, kFri00 + 30);  // lower: ANN keeps 500
  submit(dan, 100, kFri00 + 40);
  submit(dan, 900, kFri00 + 50);  // higher: DAN's best becomes 900
  using Row = std::pair<std::string, std::int64_t>;
  // DAN counts with 900 and not 100, and ANN keeps 500 after her later 300. CYD and ANN are level
  // at 500, but CYD's score came at second 5 and ANN's at second 10, so CYD stands above.
  std::vector<Row> expected{{"DAN", 900}, {"BOB", 700}, {"CYD", 500}, {"ANN", 500}};
  EXPECT_EQ(board(Scope::allTime, kFri00 + 60), expected);
  EXPECT_EQ(board(Scope::allTime, kFri00 + 60, 2), std::vector<Row>(expected.begin(), expected.begin() + 2));

  // The top list is cut to one entry, DAN, yet ANN's own rank and neighbours must still come back:
  // they do not depend on the limit.
  auto mine = storage_->leaderboard(kBoard, Scope::allTime, kFri00 + 60, 1, 1, ann);
  ASSERT_TRUE(mine.me);
  EXPECT_EQ(mine.me->rank, 4);
  EXPECT_EQ(mine.me->value, 500);
  ASSERT_EQ(mine.around.size(), 2u);  // CYD above, ANN himself; nobody below
  EXPECT_EQ(mine.around[0].alias, "CYD");
  EXPECT_EQ(mine.around[0].rank, 3);
  EXPECT_EQ(mine.around[1].alias, "ANN");

  // Five neighbours on each side of rank 2 reach past both ends of a board of four, so the list is
  // cut to ranks 1 to 4.
  auto middle = storage_->leaderboard(kBoard, Scope::allTime, kFri00 + 60, 1, 5, bob);
  std::vector<std::int64_t> ranks;
  for (const BoardEntry& e : middle.around) ranks.push_back(e.rank);
  EXPECT_EQ(ranks, (std::vector<std::int64_t>{1, 2, 3, 4}));
  std::string eve = player("EVE");
  EXPECT_FALSE(storage_->leaderboard(kBoard, Scope::allTime, kFri00 + 60, 10, 2, eve).me) << "no score, no rank";
}

TEST_P(StorageTest, TheSameKeyTwiceStoresOneScoreAndAnswersTheFirst) {
  std::string ann = player("ANN"), bob = player("BOB");
  SubmittedScore first = submit(ann, 500, kFri00, "retry-key-1");
  // The retry carries another value, 900. The first score's id comes back and the new value is
  // dropped, which is why the board below still shows ANN with 500.
  SubmittedScore again = submit(ann, 900, kFri00 + 1, "retry-key-1");
  EXPECT_FALSE(first.duplicate);
  EXPECT_TRUE(again.duplicate);
  EXPECT_EQ(again.scoreId, first.scoreId);
  SubmittedScore other = submit(bob, 600, kFri00, "retry-key-1");  // keys are per player
  EXPECT_FALSE(other.duplicate);
  EXPECT_EQ(storage_->scores(std::nullopt).size(), 2u);
  EXPECT_EQ(board(Scope::allTime, kFri00 + 2), (std::vector<std::pair<std::string, std::int64_t>>{{"BOB", 600}, {"ANN", 500}}));
}

// The HTTP side checks the token and the player's limit inside the submission: a check that
// says no, and a player who is not there, leave nothing behind, not even a count; the check
// sees the hash kept for the player and his submissions of the minute so far.
TEST_P(StorageTest, ASubmissionTheCheckRefusesStoresNothingAndTheMinuteIsCountedInTheRow) {
  std::string ann = player("ANN");
  std::vector<std::pair<std::string, std::int64_t>> seen;
  // Builds a check that notes what the storage passes to it and then gives the fixed answer. seen
  // is shared by reference, while admit is copied because it is gone once the outer call returns.
  auto check = [&](bool admit) {
    return [&seen, admit](const std::string& hash, std::int64_t thisMinute) {
      seen.emplace_back(hash, thisMinute);
      return admit;
    };
  };
  auto score = [&](const std::string& playerId, const std::string& key, std::int64_t at) {
    return ScoreSubmission{playerId, kBoard, 500, key, std::nullopt, at};
  };
  EXPECT_TRUE(storage_->submitScore(score(ann, "refused-key", kFri00), check(false)).refused);
  // No such player exists, so the submission is refused although the check would have agreed. The
  // check is not even asked: the list below has four entries for five submissions.
  EXPECT_TRUE(storage_->submitScore(score("9999999999999999", "nobody-key", kFri00), check(true)).refused);
  EXPECT_TRUE(storage_->scores(std::nullopt).empty());
  EXPECT_TRUE(board(Scope::allTime, kFri00).empty());
  SubmittedScore admitted = storage_->submitScore(score(ann, "refused-key", kFri00 + 1), check(true));
  EXPECT_FALSE(admitted.refused);
  EXPECT_FALSE(admitted.duplicate) << "the refused try used up nothing, not even its key";
  // Second 59 still belongs to the first minute and second 60 opens the next, so the two calls
  // must see different counts.
  storage_->submitScore(score(ann, "second-key", kFri00 + 59), check(true));
  storage_->submitScore(score(ann, "next-minute-key", kFri00 + 60), check(true));
  using Seen = std::vector<std::pair<std::string, std::int64_t>>;
  // The count includes the submission being checked. The refused try saw 1, and the admitted one
  // saw 1 again because the refusal was not counted. The one at second 59 saw 2, and the one at
  // second 60 started again at 1.
  EXPECT_EQ(seen, (Seen{{"hash", 1}, {"hash", 1}, {"hash", 2}, {"hash", 1}}));
  EXPECT_EQ(board(Scope::allTime, kFri00 + 60), (Seen{{"ANN", 500}}));
}

// A removed best has to be replaced separately for the day, the week and all time, each from the
// scores that remain in that period.
TEST_P(StorageTest, RemovingABestScoreBringsBackTheNextBestOfEachPeriod) {
  std::string ann = player("ANN");
  submit(ann, 200, kFri00 + 100);                  // Friday
  // This one score leads Saturday, the week and all time at once, so its removal touches all
  // three.
  SubmittedScore best = submit(ann, 900, kSat00);  // Saturday, the same week
  submit(ann, 400, kSat00 + 100);                  // Saturday
  ASSERT_TRUE(storage_->removeScore(best.scoreId));
  // The second removal finds nothing and says so with false instead of throwing.
  EXPECT_FALSE(storage_->removeScore(best.scoreId));
  using Rows = std::vector<std::pair<std::string, std::int64_t>>;
  // Saturday, the week and all time all fall back to 400, because it beats Friday's 200 in the
  // periods that hold both.
  EXPECT_EQ(board(Scope::today, kSat00 + 200), (Rows{{"ANN", 400}}));
  EXPECT_EQ(board(Scope::week, kSat00 + 200), (Rows{{"ANN", 400}}));
  EXPECT_EQ(board(Scope::allTime, kSat00 + 200), (Rows{{"ANN", 400}}));
  EXPECT_EQ(board(Scope::today, kFri00 + 200), (Rows{{"ANN", 200}})) << "another day is untouched";
}

TEST_P(StorageTest, RemovingAPlayerTakesEverythingOfHis) {
  std::string ann = player("ANN"), bob = player("BOB");
  submit(ann, 500, kFri00);
  submit(bob, 600, kFri00);
  // Gives the player something besides scores, so that the removal is tested on achievements too.
  storage_->reportAchievement(ann, "hexlumeHD.gamma", 40);
  EXPECT_TRUE(storage_->removePlayer(ann));
  // Nothing is left of him, so a second removal answers false.
  EXPECT_FALSE(storage_->removePlayer(ann));
  EXPECT_FALSE(storage_->findPlayer(ann));
  EXPECT_TRUE(storage_->achievements(ann).empty());
  ASSERT_EQ(storage_->scores(std::nullopt).size(), 1u);
  // The other player's score must survive, which a removal that took too much would fail.
  EXPECT_EQ(storage_->scores(std::nullopt)[0].playerId, bob);
  EXPECT_EQ(board(Scope::allTime, kFri00), (std::vector<std::pair<std::string, std::int64_t>>{{"BOB", 600}}));
}

TEST_P(StorageTest, AchievementsKeepTheBestPercent) {
  std::string ann = player("ANN");
  struct Step {
    const char* id;
    double reported, kept;
  };
  // Each report answers with the percent now kept: 24.9 after 49.8 still answers 49.8, and 99.6
  // then replaces it. A first report of 0 is accepted as well.
  const Step steps[] = {{"hexlumeHD.gamma", 49.8, 49.8}, {"hexlumeHD.gamma", 24.9, 49.8}, {"hexlumeHD.gamma", 99.6, 99.6},
                        {"hexlume.prisma", 0, 0},         {"hexlume.prisma", 100, 100}};
  for (const Step& s : steps) EXPECT_DOUBLE_EQ(storage_->reportAchievement(ann, s.id, s.reported), s.kept) << s.id;
  auto list = storage_->achievements(ann);
  ASSERT_EQ(list.size(), 2u);
  // The list is expected in order of id, not of reporting: "hexlume.prisma" was reported later but
  // comes first, because '.' sorts before 'H'.
  EXPECT_EQ(list[0].id, "hexlume.prisma");
  EXPECT_DOUBLE_EQ(list[1].percent, 99.6);
}

TEST_P(StorageTest, TheSchemaIsMigratedOnceAndKeptAcrossOpenings) {
  std::string ann = player("ANN");
  submit(ann, 500, kFri00);
  EXPECT_EQ(storage_->schemaVersion(), kSchemaVersion);
  // Closes the storage but keeps the pool. The next Storage then opens a database whose schema is
  // already there and must leave the score in place.
  storage_.reset();
  storage_ = std::make_unique<Storage>(*pool_);
  EXPECT_EQ(storage_->schemaVersion(), kSchemaVersion);
  EXPECT_EQ(storage_->scores(std::nullopt).size(), 1u);

  // A database of a newer server is refused, not rewritten.
  pool_->borrow()->run("UPDATE schema_version SET version = $1", {std::int64_t{kSchemaVersion + 1}});
  EXPECT_THROW(Storage{*pool_}, DatabaseError);
}

TEST_P(StorageTest, AReplayIsKeptByteForByte) {
  std::string ann = player("ANN");
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end. The bytes 0xff and 0x80 are not valid UTF-8 here, so the replay has to be stored as
  // binary and not as text.
  std::string bytes("\0\x01\xff replay \x80", 12);
  auto stored = storage_->submitScore({ann, kBoard, 10, "replay-key", bytes, kFri00});
  EXPECT_EQ(storage_->replay(stored.scoreId), bytes);
  // A missing replay is told apart from stored bytes by an empty optional.
  EXPECT_FALSE(storage_->replay(submit(ann, 20, kFri00).scoreId)) << "a score without a replay has none";
  storage_->setVerification(stored.scoreId, Verification::verified);
  EXPECT_EQ(storage_->scores(std::nullopt)[0].verification, Verification::verified);
}

// A refused score stays stored with its replay, but the boards show the player's next best of
// each period as if it had never come; a later check's other verdict does not bring it back.
TEST_P(StorageTest, ARefusedScoreLeavesTheBoardsAndStaysStored) {
  std::string ann = player("ANN"), bob = player("BOB");
  submit(ann, 200, kFri00 + 100);
  // Stored as pending, as a score is while its check is still to come; it counts on the boards
  // until the verdict.
  auto raised = storage_->submitScore({ann, kBoard, 900, "raised-1", std::string("\x01"), kSat00, Verification::pending});
  submit(bob, 500, kSat00);
  storage_->setVerification(raised.scoreId, Verification::refused);
  using Rows = std::vector<std::pair<std::string, std::int64_t>>;
  // The week falls back to ANN's 200 from Friday. She has no other score on Saturday, so that
  // day's board shows BOB alone.
  EXPECT_EQ(board(Scope::week, kSat00 + 10), (Rows{{"BOB", 500}, {"ANN", 200}}));
  EXPECT_EQ(board(Scope::today, kSat00 + 10), (Rows{{"BOB", 500}}));
  // Looked up by id, because the boards no longer show it.
  auto kept = storage_->score(raised.scoreId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->verification, Verification::refused);
  EXPECT_TRUE(kept->hasReplay);
  EXPECT_EQ(storage_->leaderboard(kBoard, Scope::week, kSat00 + 10, 10, 2, ann).me->rank, 2);
  // A later score of his that is not better than the refused one still counts.
  submit(ann, 300, kSat00 + 20);
  EXPECT_EQ(board(Scope::today, kSat00 + 30), (Rows{{"BOB", 500}, {"ANN", 300}}));
  storage_->setVerification(raised.scoreId, Verification::refused);  // told twice: nothing moves
  EXPECT_EQ(board(Scope::week, kSat00 + 30), (Rows{{"BOB", 500}, {"ANN", 300}}));
}

// Every player's rank against the board sorted by hand, with values on both sides of bucket
// edges, ties, improvements, a removed score and a removed player.
TEST_P(StorageTest, EveryRankMatchesTheSortedBoardAcrossBucketEdges) {
  // The values sit on and beside powers of two, where a rank summed from value buckets could miss
  // or double a player. 1024 and 65536 appear twice, so ties occur from the start.
  const std::int64_t values[] = {0, 1, 127, 128, 129, 255, 256, 257, 1000, 1023, 1024, 1024, 1031, 1032, 65535,
                                 65536, 65536, 70000, 99999999, 100000000};
  std::vector<std::string> ids;
  // The test's own record of what should count, kept apart from the storage. The submission order
  // also serves as the second after kFri00, so the earlier of two equal scores has the lower
  // number.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> best;  // id -> value, submission order
  std::int64_t order = 0;
  for (std::int64_t v : values) {
    ids.push_back(player("P" + std::to_string(ids.size())));
    submit(ids.back(), v, kFri00 + order);
    best[ids.back()] = {v, order++};
  }
  // Submits another score and updates the record only if the value is strictly higher; an equal
  // value keeps the earlier order, as the boards do.
  auto raise = [&](std::size_t i, std::int64_t v) {
    submit(ids[i], v, kFri00 + order);
    if (v > best[ids[i]].first) best[ids[i]] = {v, order};
    ++order;
  };
  raise(0, 1032);   // from the lowest into a tie with P13, later
  raise(5, 129);    // lower: nothing changes
  raise(1, 65536);  // into a tie of three
  SubmittedScore top = submit(ids[19], 100000000, kFri00 + order++);  // a tie with himself: the earlier stays
  EXPECT_FALSE(top.duplicate);
  auto removed = storage_->scores(std::nullopt);
  for (const StoredScore& s : removed)
    if (s.playerId == ids[17] && s.value == 70000) storage_->removeScore(s.id);
  best.erase(ids[17]);
  storage_->removePlayer(ids[9]);
  best.erase(ids[9]);

  auto checkRanks = [&](const char* when) {
    std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::string>> sorted;
    // The value is negated so that an ascending sort puts the highest first and, among equals, the
    // earliest. At 65536 that gives P15 (order 15), P16 (order 16), then P1, who arrived there
    // with order 22.
    for (const auto& [id, b] : best) sorted.push_back({{-b.first, b.second}, id});
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t r = 0; r < sorted.size(); ++r) {
      // With a limit of 1 and no neighbours the answer lists just the leader, so the other
      // players' ranks have to be worked out and cannot be read off the list.
      auto board = storage_->leaderboard(kBoard, Scope::allTime, kFri00 + order, 1, 0, sorted[r].second);
      ASSERT_TRUE(board.me) << when << " " << sorted[r].second;
      EXPECT_EQ(board.me->rank, static_cast<std::int64_t>(r) + 1) << when << " " << sorted[r].second;
      EXPECT_EQ(board.me->value, -sorted[r].first.first) << when;
    }
  };
  checkRanks("as submitted");
  // The counts rebuilt from the best rows (as an older schema's migration does) agree.
  storage_->recountRanks();
  checkRanks("after a recount");
}

// An older schema is made from the current one by taking its versions back, newest first.
void takeBackCheckClaims(Database& db) { db.runScript("DROP INDEX scores_pending; ALTER TABLE scores DROP COLUMN check_claimed_at"); }

// Writes data with the current schema, strips the database back to version 1 by hand and opens it
// again, so that the migrations run over real rows.
TEST_P(StorageTest, ADatabaseOfTheFirstSchemaIsMigratedWithItsRanks) {
  std::string ann = player("ANN"), bob = player("BOB");
  submit(ann, 300, kFri00);
  submit(bob, 900, kFri00);
  {
    // The inner block returns the connection to the pool before the new Storage migrates the
    // schema.
    auto db = pool_->borrow();
    takeBackCheckClaims(*db);
    db->runScript("DROP TABLE rank_buckets");
    db->runScript("ALTER TABLE players DROP COLUMN submission_minute");
    db->runScript("ALTER TABLE players DROP COLUMN submissions");
    // The verdict column is replaced by the older yes-or-no number, so the migration has an old
    // column to convert.
    db->runScript("ALTER TABLE scores DROP COLUMN verification;"
                  " ALTER TABLE scores ADD COLUMN verified SMALLINT NOT NULL DEFAULT 0");
    // The version goes back last; it is what tells the next opening which steps are missing.
    db->run("UPDATE schema_version SET version = $1", {std::int64_t{1}});
  }
  storage_ = std::make_unique<Storage>(*pool_);
  EXPECT_EQ(storage_->schemaVersion(), kSchemaVersion);
  // The bucket table was dropped with its counts. ANN's 300 gets rank 2 behind BOB's 900 only if
  // the migration creates the table and fills it from the stored scores.
  EXPECT_EQ(storage_->leaderboard(kBoard, Scope::allTime, kFri00, 1, 0, ann).me->rank, 2);
}

// The second schema said only verified or not: a score with a replay that was not verified
// could have been of another version or not checked, so it becomes unverified.
TEST_P(StorageTest, TheSecondSchemasYesOrNoBecomesTheVerdictInWords) {
  // Three scores cover the cases the old column could stand for: a replay marked verified, a
  // replay not marked, and no replay at all.
  std::string ann = player("ANN");
  const std::int64_t verified = storage_->submitScore({ann, kBoard, 30, "was-verified", std::string("\x01"), kFri00}).scoreId;
  const std::int64_t unchecked = storage_->submitScore({ann, kBoard, 20, "not-verified", std::string("\x02"), kFri00}).scoreId;
  const std::int64_t plain = submit(ann, 10, kFri00).scoreId;
  {
    // Strips less than the test above: rank_buckets stays, because the database is set back to
    // version 2 and not 1.
    auto db = pool_->borrow();
    takeBackCheckClaims(*db);
    db->runScript("ALTER TABLE scores DROP COLUMN verification; ALTER TABLE scores ADD COLUMN verified SMALLINT NOT NULL DEFAULT 0");
    db->runScript("ALTER TABLE players DROP COLUMN submission_minute");
    db->runScript("ALTER TABLE players DROP COLUMN submissions");
    // The new column defaults to 0, so just this row is marked; the other two can be told apart
    // solely by whether they have a replay.
    db->run("UPDATE scores SET verified = 1 WHERE id = $1", {verified});
    db->run("UPDATE schema_version SET version = $1", {std::int64_t{2}});
  }
  storage_ = std::make_unique<Storage>(*pool_);
  EXPECT_EQ(storage_->schemaVersion(), kSchemaVersion);
  // So 1 becomes verified, 0 with a replay becomes unverified, and 0 without a replay becomes
  // none.
  EXPECT_EQ(storage_->score(verified)->verification, Verification::verified);
  EXPECT_EQ(storage_->score(unchecked)->verification, Verification::unverified);
  EXPECT_EQ(storage_->score(plain)->verification, Verification::none);
}

HEXLUME_ON_BOTH_ENGINES(StorageTest);

}  // namespace
}  // namespace hexlume::server::testing
