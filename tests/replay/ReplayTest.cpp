// Every game is recorded and its replay plays the same game again: on every device class and
// in every mode, to the same score, level and final board in the same frame.
#include "replay/ReplayFixture.h"

#include "modes/classic/ClassicGame.h"

using hexlume::GameMode;
using hexlume::GameResult;

namespace {

struct ReplayCase {
  const char* device;
  GameMode mode;
};

std::string caseName(const testing::TestParamInfo<ReplayCase>& info) {
  std::string device = info.param.device;
  std::replace(device.begin(), device.end(), '-', '_');
  return device + "_" + hexlume::modeName(info.param.mode);
}

class ReplayEveryDevice : public testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayEveryDevice, ReplaysToTheSameScoreLevelAndBoard) {
  RecordedGame g(GetParam().device, GetParam().mode);
  g.play(8000);
  g.leave();
  g.app.advance(100);
  auto replay = g.lastReplay();
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->mode, GetParam().mode);
  EXPECT_EQ(replay->device.name, GetParam().device);
  EXPECT_GT(replay->result.frames, 120) << "the game ran for seconds, to its game over or to the leave";
  if (GetParam().mode != GameMode::versus) {
    // The score is the one the table took.
    EXPECT_GT(replay->result.score, 0) << "the bot collects tiles";
    const char* table = GetParam().mode == GameMode::classic ? "highscores" : "highscores2";
    const auto& t = g.game->records.game[table];
    bool entered = false;
    for (std::size_t i = 1; i < t.size(); i += 2) entered = entered || t[i].count() == replay->result.score;
    EXPECT_TRUE(entered);
  }
  expectPlaysBackToItsResult(*replay);
}

INSTANTIATE_TEST_SUITE_P(Replays, ReplayEveryDevice,
                         testing::Values(ReplayCase{"ipad", GameMode::classic}, ReplayCase{"ipad", GameMode::arcade},
                                         ReplayCase{"ipad", GameMode::versus},
                                         ReplayCase{"ipad-retina", GameMode::classic},
                                         ReplayCase{"ipad-retina", GameMode::arcade},
                                         ReplayCase{"iphone", GameMode::classic}, ReplayCase{"iphone", GameMode::versus},
                                         ReplayCase{"iphone-tall", GameMode::arcade},
                                         ReplayCase{"iphone-tall", GameMode::versus},
                                         ReplayCase{"android", GameMode::classic}, ReplayCase{"android", GameMode::arcade},
                                         ReplayCase{"android", GameMode::versus}),
                         caseName);

// A Classic game played until the clock runs out, then the next one after the tap to continue:
// each is its own replay, and the second replays from a fresh app though the first game came
// before it in the recorded one.
TEST(ReplayClassic, AGameToItsEndAndTheNextOneEachReplay) {
  RecordedGame g("ipad", GameMode::classic, 3);
  g.play(2000);
  g.app.advance(40000);  // the clock runs out
  g.app.advance(2100);
  g.app.touch(512, 464);  // continue: the score enters the table, a new game starts
  g.app.advance(100);
  auto first = g.lastReplay();
  ASSERT_TRUE(first);
  g.play(5000);
  g.leave();
  g.app.advance(100);
  auto second = g.lastReplay();
  ASSERT_TRUE(second);
  EXPECT_NE(first->seed, second->seed);
  EXPECT_GT(second->startTicks, first->startTicks);
  for (const auto* r : {&*first, &*second}) expectPlaysBackToItsResult(*r);
}

// Retrying from the pause menu gives up the game: it is not kept, and the new one records
// from its own start.
TEST(ReplayClassic, ARetriedGameIsNotKeptAndTheNewOneIs) {
  RecordedGame g("iphone-tall", GameMode::classic, 5);
  g.play(3000);
  g.app.key(platform::Key::escape);  // the pause menu
  g.app.advance(700);
  ASSERT_TRUE(g.tapNamed("retryButton"));
  g.app.advance(700);
  EXPECT_FALSE(std::filesystem::exists(g.p().documentsDir() + "/replay-last.hxr"));
  g.play(3000);
  g.leave();
  g.app.advance(100);
  auto replay = g.lastReplay();
  ASSERT_TRUE(replay);
  expectPlaysBackToItsResult(*replay);
}

// Five minutes of steady play stay well under 50 KB.
TEST(ReplaySize, AFiveMinuteGameIsSmall) {
  RecordedGame g("ipad", GameMode::arcade, 9);
  g.play(300000);
  g.leave();
  g.app.advance(100);
  EXPECT_LT(std::filesystem::file_size(g.p().documentsDir() + "/replay-last.hxr"), 50u * 1024);
}

}  // namespace
