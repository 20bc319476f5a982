// The two highscore tables: where a score goes, what drops out, and the record file after it.
#include <gtest/gtest.h>

#include "records/ScoresFixture.h"

using namespace hexlume;

namespace {

// Lays the table out flat, name then score, so place p has its name in slot 2 * (p - 1) and its
// score in slot 2 * p - 1. Each name records the place it started at, P1 upwards, which lets a
// test see how rows moved.
HighscoreTable tableOf(const std::vector<long long>& scores) {
  HighscoreTable table;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    table.emplace_back("P" + std::to_string(i + 1));
    table.emplace_back(scores[i]);
  }
  return table;
}

// Scores sit in the odd slots. number() is dereferenced unchecked, so pass only tables whose
// scores all read as numbers.
std::vector<long long> scoresOf(const HighscoreTable& table) {
  std::vector<long long> scores;
  for (std::size_t i = 1; i < table.size(); i += 2) scores.push_back(static_cast<long long>(*table[i].number()));
  return scores;
}

const std::vector<long long> kDefaults = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

// place counts from 1. after lists the scores alone, best first; the names are checked by the
// loops in the test.
struct PlaceCase {
  const char* what;
  std::vector<long long> before;
  long long score;
  int place;
  std::vector<long long> after;
};

// A new score goes above an equal one: 200 takes place 9, the old 200 moves to place 10 and the
// 100 drops out. Whatever beats none of places 1 to 9 lands at place 10, even 0 or a negative
// score.
const PlaceCase kPlaceCases[] = {
    {"a tie with place 1 goes above it", kDefaults, 1000, 1, {1000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
    {"between places 1 and 2", kDefaults, 950, 2, {1000, 950, 900, 800, 700, 600, 500, 400, 300, 200}},
    {"above everything", kDefaults, 5000, 1, {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
    {"a tie with place 9 takes place 9", kDefaults, 200, 9, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 200}},
    {"place 10 is never compared: a tie with it replaces it", kDefaults, 100, 10,
     {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    {"0 still enters at place 10", kDefaults, 0, 10, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 0}},
    {"below place 10 replaces it", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 50, 10,
     {1000, 900, 800, 700, 600, 500, 400, 300, 200, 50}},
    {"a negative score", kDefaults, -40, 10, {1000, 900, 800, 700, 600, 500, 400, 300, 200, -40}},
    {"all equal: the newest ranks highest", std::vector<long long>(10, 500), 500, 1, std::vector<long long>(10, 500)},
    {"all equal, one less", std::vector<long long>(10, 500), 499, 10,
     {500, 500, 500, 500, 500, 500, 500, 500, 500, 499}},
    {"a tie with place 6 takes place 6", kDefaults, 500, 6, {1000, 900, 800, 700, 600, 500, 500, 400, 300, 200}},
};

TEST(HighscoreTable, EachScoreTakesItsPlaceAndPushesTheRestDown) {
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.what);
    HighscoreTable table = tableOf(c.before);
    // The rank is the slot of the name rather than the place: place 9 gives 2 * 8 = 16, with its
    // score in slot 17.
    EXPECT_EQ(checkHighscoreRank(table, c.score), 2 * (c.place - 1));
    EXPECT_EQ(highscorePlace(table, c.score), c.place);
    EXPECT_EQ(table, tableOf(c.before)) << "looking up a place changes nothing";

    HighscoreTable& added = highscoreAdd(table, c.score, "NEW");
    // The score goes into the table passed in, and the returned reference is that same table, not
    // a copy.
    EXPECT_EQ(&added, &table);
    // Ten rows of two slots, so one row left as one came in. This must stop the test on failure,
    // because the checks below index up to slot 19.
    ASSERT_EQ(table.size(), 20u);
    EXPECT_EQ(scoresOf(table), c.after);
    EXPECT_EQ(table[2 * (c.place - 1)].text(), "NEW");
    EXPECT_TRUE(table[2 * c.place - 1].isNumber());
    // The names above keep their places, those below move down by one.
    for (int k = 1; k < c.place; ++k) EXPECT_EQ(table[2 * (k - 1)].text(), "P" + std::to_string(k));
    // With the new score at place 2, place 3 holds P2 and place 10 holds P9, while P10 is gone. At
    // place 10 the loop does not run.
    for (int k = c.place + 1; k <= 10; ++k) EXPECT_EQ(table[2 * (k - 1)].text(), "P" + std::to_string(k - 1));
  }
}

TEST(HighscoreTable, ScoresLoadedAsTextsCompareAsNumbers) {
  // After a load every score is a text; "900" must not sort below "1000" as a text would.
  HighscoreTable table;
  for (long long s : kDefaults) {
    table.emplace_back("EMPTY");
    table.emplace_back(std::to_string(s));
  }
  EXPECT_EQ(highscorePlace(table, 950), 2);
  // Compared as texts, "95" would sort above "1000" and "900" and take place 1; as a number it is
  // below 100.
  EXPECT_EQ(highscorePlace(table, 95), 10);
  EXPECT_EQ(highscorePlace(table, 1000), 1);
}

TEST(HighscoreTable, RankTextNamesTheSixBestPlacesAndCallsTheRestLast) {
  const std::pair<int, const char*> cases[] = {
      {1, "R A N K  # 1"}, {2, "R A N K  # 2"}, {6, "R A N K  # 6"}, {7, "L A S T"}, {10, "L A S T"}};
  for (auto [place, text] : cases) EXPECT_EQ(rankText(place), text) << place;

  // What a game-over screen shows before the score is in the table.
  HighscoreTable table = defaultHighscoreTable();
  // 500 ties with the default at place 6 and goes above it, so it still gets a number. 499 falls
  // to place 7, the first one called last.
  EXPECT_EQ(rankText(highscorePlace(table, 500)), "R A N K  # 6");
  EXPECT_EQ(rankText(highscorePlace(table, 499)), "L A S T");
}

TEST(HighscoreTable, DamagedTablesRankWithoutBreaking) {
  // The damaged slot is reported on the console, and the end of the test looks for that message.
  testing::internal::CaptureStdout();
  // A slot without a number (a hand-edited file) ranks below every score.
  HighscoreTable broken = tableOf(kDefaults);
  // Slot 9 is the score of place 5, 600 until now.
  broken[9] = "lots";
  EXPECT_EQ(highscorePlace(broken, 650), 5);
  highscoreAdd(broken, 650, "NEW");
  EXPECT_EQ(broken[8].text(), "NEW");
  // The damaged row moves down whole, from place 5 to place 6, and its unreadable score is kept as
  // it was.
  EXPECT_EQ(broken[11].text(), "lots");

  // A table that lost places gets them back from the defaults before a score goes in.
  HighscoreTable shortTable = tableOf({3000, 2000, 1500});
  EXPECT_EQ(highscorePlace(shortTable, 1800), 3);
  highscoreAdd(shortTable, 1800, "NEW");
  ASSERT_EQ(shortTable.size(), 20u);
  // Places 4 to 10 are filled first with the defaults 700 to 100. Then 1800 goes in at place 3 and
  // pushes the 100 out.
  EXPECT_EQ(scoresOf(shortTable), (std::vector<long long>{3000, 2000, 1800, 1500, 700, 600, 500, 400, 300, 200}));

  HighscoreTable empty;
  highscoreAdd(empty, 10, "NEW");
  // An empty table becomes the ten defaults first, so 10 replaces the 100 at place 10 instead of
  // standing alone at place 1.
  EXPECT_EQ(scoresOf(empty), (std::vector<long long>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 10}));
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("place 5 holds \"lots\""), std::string::npos) << console;
}

TEST(HighscoreTable, ANameNeverCarriesTheFileSeparatorsIntoTheTable) {
  HighscoreTable table = defaultHighscoreTable();
  // The comma and the line break are taken out and the letters around them close up. A comma left
  // in would split the name in the file and shift the later names off their scores.
  highscoreAdd(table, 2000, "A,B\nC");
  EXPECT_EQ(table[0].text(), "ABC");
  // Whatever the name, the file keeps every name with its score.
  Record record{{"highscores", table}};
  EXPECT_EQ(parseRecord(formatRecord(record)).at("highscores").size(), 20u);
}

TEST(HighscoreTable, ARecordedScoreIsInTheRecordFileAtItsPlace) {
  Scores s;
  // recordScore returns the place: 950 goes between the defaults 1000 and 900.
  EXPECT_EQ(s.highscores->recordScore("highscores", 950), 2);
  Record saved = s.saved();
  const RecordList& classic = saved.at("highscores");
  ASSERT_EQ(classic.size(), 20u);
  EXPECT_EQ(classic[0].text(), "EMPTY");
  EXPECT_EQ(classic[1].text(), "1000");
  EXPECT_EQ(classic[2].text(), "PLAYER");
  EXPECT_EQ(classic[3].text(), "950");
  EXPECT_EQ(classic[4].text(), "EMPTY");
  EXPECT_EQ(classic[19].text(), "200") << "the 100 dropped out";
  // The other table in the same record must come through untouched, slot by slot.
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(saved.at("highscores2")[i].text(), defaultHighscoreTable()[i].text());
  EXPECT_EQ(saved.at("vars")[1].text(), "0");
  EXPECT_EQ(saved.at("achies").size(), 8u);

  // Arcade's table, under the name typed in the entry.
  s.highscores->enterName(512, 384, "");
  // type ends with return, which closes the entry and stores the name before the next score is
  // recorded.
  s.type("ada");
  // 100 only ties with place 10, which is enough to replace the row there.
  EXPECT_EQ(s.highscores->recordScore("highscores2", 100), 10);
  saved = s.saved();
  EXPECT_EQ(saved.at("highscores2")[18].text(), "ADA");
  EXPECT_EQ(saved.at("highscores2")[19].text(), "100");
  EXPECT_EQ(saved.at("highscores")[2].text(), "PLAYER") << "names already in a table stay as they were";
}

}  // namespace
