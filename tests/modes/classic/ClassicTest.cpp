// Classic mode played on the headless backend: the level flow, taps, combos, wrong taps, the
// level clear and the speed-up, as the player sees them.
#include <algorithm>

#include "modes/classic/ClassicFixture.h"

using namespace hexlume;

namespace {
Color255 rgb(const Rgb& c) { return {c[0], c[1], c[2]}; }
}  // namespace

TEST(ClassicFlow, ALevelWaitsForATouchWithItsColourOnTheBigCube) {
  Classic g;
  EXPECT_TRUE(g.textShown("L E V E L  1"));
  EXPECT_TRUE(g.textShown("T A P  T H A T  C O L O R"));
  EXPECT_TRUE(g.shown("targetCube"));
  EXPECT_EQ(g.text("scoreText"), "0");
  EXPECT_EQ(g.text("timeText"), "30");
  // The first target of the first game is never colour 1: the stored previous target is 1.
  Palette palette = PaletteChooser::defaultColors(1);
  EXPECT_NE(g.targetCube(), rgb(palette[0]));
  EXPECT_NE(std::find_if(palette.begin(), palette.end(), [&](const Rgb& c) { return rgb(c) == g.targetCube(); }),
            palette.end());
  EXPECT_NEAR(g.app.find("targetCube")->localToContent({0, 0}).y, 370.625, 1e-6);
  EXPECT_TRUE(g.liveTiles().empty());
  // The clock does not run while the level waits.
  g.app.advance(4000);
  EXPECT_EQ(g.text("timeText"), "30");
}

TEST(ClassicFlow, TheBoardGrowsInAndTilesWaitForTheFirstTick) {
  Classic g;
  Color255 wanted = g.targetCube();
  g.app.touch(512, 464);
  EXPECT_FALSE(g.textShown("L E V E L  1"));
  EXPECT_TRUE(g.shown("levelFrame"));
  EXPECT_EQ(g.target(), wanted);
  g.app.advance(1100);  // tiles have grown; the timers started at 500 ms, the first tick comes at 1700
  EXPECT_FALSE(g.shown("targetDisplay"));
  auto tiles = g.liveTiles();
  ASSERT_EQ(tiles.size(), 16u);
  for (auto& t : tiles) EXPECT_EQ(Classic::tint(*t), (Color255{0, 0, 0}));
  g.tap(*tiles[0]);
  g.tap(*tiles[7]);
  EXPECT_EQ(g.text("scoreText"), "0");
  EXPECT_EQ(g.text("timeText"), "30");
  g.app.advance(700);
  for (auto& t : g.liveTiles()) EXPECT_NE(Classic::tint(*t), (Color255{0, 0, 0}));
  EXPECT_TRUE(g.state().boardActive);
}

TEST(ClassicTap, TwoFingersInOneFrameFormACombo) {
  Classic g;
  g.startLevel();
  ASSERT_TRUE(g.waitForTargets(2));
  g.waitFor([&] { return g.tilesShowing(g.target()).size() >= 2 && g.state().levelSeconds >= 0; });
  auto targets = g.tilesShowing(g.target());
  long score = g.score();
  int clock = g.clock(), seconds = g.state().levelSeconds;
  auto a = Classic::centre(*targets[0]), b = Classic::centre(*targets[1]);
  g.p().queueTouch(platform::TouchPhase::began, 0, a.x, a.y);
  g.p().queueTouch(platform::TouchPhase::began, 1, b.x, b.y);
  g.app.frame();
  g.app.frame();  // 16.7 ms later: the combo is still open
  EXPECT_EQ(g.app.findText("C O M B O  x 2"), nullptr);
  g.app.frame();  // 33 ms: the 26 ms combo timer has fired
  EXPECT_NE(g.app.findText("C O M B O  x 2"), nullptr);
  EXPECT_EQ(g.score(), score + 30);
  EXPECT_EQ(g.clock(), clock + 3 - (g.state().levelSeconds - seconds));
  EXPECT_EQ(g.achievements(), std::vector<std::string>{"double"});
  g.app.advance(150);
  EXPECT_TRUE(g.textShown("C O M B O  x 2"));
  auto text = g.app.findText("C O M B O  x 2");
  EXPECT_NEAR(Classic::centre(*text).x, 512, 1e-6);
  EXPECT_LT(Classic::centre(*text).y, 384);
  g.app.advance(600);
  EXPECT_EQ(g.app.findText("C O M B O  x 2"), nullptr);  // gone after 200 + 150 + 200 ms
}

// A phone's player feels a miss as a short buzz and a combo as a longer one; single taps are
// felt as nothing, and with the effects off the hand feels nothing at all.
TEST(ClassicTap, AMissBuzzesShortAComboLongerAndNotWithTheSoundOff) {
  for (bool soundOn : {true, false}) {
    Classic g;
    g.game->settings.soundOn = soundOn;
    g.startLevel();
    ASSERT_TRUE(g.waitFor([&] { return g.tilesShowing(g.target()).size() >= 3 && !g.tilesShowing(g.target(), false).empty(); }));
    auto targets = g.tilesShowing(g.target());
    g.tap(*g.tilesShowing(g.target(), false)[0]);
    g.tap(*targets[0]);
    g.app.advance(50);
    auto a = Classic::centre(*targets[1]), b = Classic::centre(*targets[2]);
    g.p().queueTouch(platform::TouchPhase::began, 0, a.x, a.y);
    g.p().queueTouch(platform::TouchPhase::began, 1, b.x, b.y);
    g.app.advance(50);
    ASSERT_NE(g.app.findText("C O M B O  x 2"), nullptr);
    const std::vector<int> felt = soundOn ? std::vector<int>{SoundPlayer::kMissBuzzMs, SoundPlayer::kComboBuzzMs}
                                          : std::vector<int>{};
    EXPECT_EQ(g.app.vibrations, felt) << "sound " << (soundOn ? "on" : "off");
  }
}

TEST(ClassicTap, TapsTwoFramesApartCountOneByOne) {
  Classic g;
  g.startLevel();
  ASSERT_TRUE(g.waitForTargets(2));
  g.waitForSecondTick();
  ASSERT_TRUE(g.waitForTargets(2));
  auto targets = g.tilesShowing(g.target());
  long score = g.score();
  int clock = g.clock(), seconds = g.state().levelSeconds;
  g.tap(*targets[0]);
  g.tap(*targets[1]);
  g.app.advance(50);
  EXPECT_EQ(g.score(), score + 20);
  EXPECT_EQ(g.clock(), clock + 2 - (g.state().levelSeconds - seconds));
  EXPECT_EQ(g.app.findText("C O M B O  x 2"), nullptr);
  EXPECT_TRUE(g.achievements().empty());
  // A collected tile takes no more taps.
  g.tap(*targets[0]);
  EXPECT_EQ(g.score(), score + 20);
}

TEST(ClassicTap, AWrongTapWithTwoSecondsLeftEmptiesTheClockAndTheNextTickEndsTheGame) {
  Classic g;
  g.startLevel();
  g.waitForSecondTick();
  g.state().timeCounter = 2;
  ASSERT_TRUE(g.waitForTargets(1));
  auto wrong = g.tilesShowing(g.target(), false);
  ASSERT_FALSE(wrong.empty());
  auto tile = std::dynamic_pointer_cast<platform::Sprite>(wrong.front());
  g.tap(*tile);
  EXPECT_EQ(tile->sequence(), "fehlTAP");
  g.app.advance(100);
  EXPECT_EQ(g.text("timeText"), "0");
  EXPECT_FALSE(g.textShown("G A M E  O V E R"));
  g.app.advance(1000);
  EXPECT_TRUE(g.textShown("G A M E  O V E R"));
  EXPECT_TRUE(g.textShown("A T  L E V E L  1"));
  EXPECT_TRUE(g.textShown("T A P  T O  C O N T I N U E"));
  EXPECT_FALSE(g.shown("levelFrame"));
  // The board is locked and leaves.
  EXPECT_TRUE(g.liveTiles().empty());
  g.app.advance(1200);
  EXPECT_FALSE(g.shown("tile1"));
  // Within 2000 ms of game over a touch on the centre does nothing; later it starts a new game.
  g.app.touch(512, 464);
  EXPECT_TRUE(g.textShown("G A M E  O V E R"));
  g.app.advance(1000);
  g.app.touch(512, 464);
  EXPECT_FALSE(g.textShown("G A M E  O V E R"));
  EXPECT_TRUE(g.textShown("L E V E L  1"));
  EXPECT_EQ(g.text("timeText"), "30");
  EXPECT_EQ(g.text("scoreText"), "0");
}

TEST(ClassicTap, AWrongTapAtZeroEndsTheGameAtOnce) {
  Classic g;
  g.startLevel();
  g.waitForSecondTick();
  g.state().timeCounter = 0;
  auto wrong = g.tilesShowing(g.target(), false);
  ASSERT_FALSE(wrong.empty());
  g.tap(*wrong.front());
  EXPECT_TRUE(g.state().gameOver);
  EXPECT_EQ(g.state().timeCounter, 0);
  EXPECT_FALSE(g.shown("timeText"));
  EXPECT_TRUE(g.textShown("G A M E  O V E R"));
}

TEST(ClassicLevel, ClearingTurnsTheTimeLeftIntoPointsAndSpeedsUp) {
  Classic g;
  g.startLevel();
  ASSERT_TRUE(g.playLevel(true));
  long score = g.score();
  Color255 cleared = g.target();
  auto last = g.tilesShowing(g.target());
  ASSERT_EQ(last.size(), 1u);
  g.tap(*last.front());
  int clock = g.clock();  // the clock stopped with the level, this tap's second included
  EXPECT_EQ(g.score(), score + 10 + 10 * clock);
  EXPECT_TRUE(g.textShown("L E V E L  2"));
  EXPECT_TRUE(g.textShown("T A P  T H A T  C O L O R"));
  EXPECT_EQ(g.state().interval, 1140);
  EXPECT_EQ(g.state().lastAccuracy, 100);
  EXPECT_NE(std::find(g.achievements().begin(), g.achievements().end(), "precise"), g.achievements().end());
  g.app.advance(3000);
  EXPECT_EQ(g.clock(), clock);  // no clock between levels
  EXPECT_NE(g.targetCube(), cleared);  // the next target is another colour
  EXPECT_EQ(g.targetCube(), g.target());
}

TEST(ClassicLevel, EachLevelRunsFivePercentFaster) {
  Classic g;
  const int expected[] = {1200, 1140, 1083, 1029, 978, 929, 883, 839, 797, 757};
  for (int level = 1; level <= 10; ++level) {
    ASSERT_EQ(g.state().levelNumber, level);
    EXPECT_EQ(g.state().interval, expected[level - 1]) << "level " << level;
    g.startLevel();
    g.state().timeCounter = 60;  // keeps the bot in the game
    // The ticks come one interval apart (to the frame).
    auto tile = g.liveTiles().front();
    double ticks[2];
    for (double& t : ticks) {
      Color255 before = Classic::tint(*tile);
      g.waitFor([&] { return Classic::tint(*tile) != before; }, 2000);
      t = g.app.now();
    }
    EXPECT_NEAR(ticks[1] - ticks[0], expected[level - 1], 17.0) << "level " << level;
    ASSERT_TRUE(g.playLevel()) << "level " << level;
  }
  EXPECT_EQ(g.state().interval, 719);
  int interval = 1200, level = 1;
  while (interval > 250) interval = std::max(250, int(std::floor(interval * 0.95 + 0.5))), ++level;
  EXPECT_EQ(level, 32);  // level 32 and every later level run at 250 ms
}

TEST(ClassicLevel, DifficultySetsTheFirstIntervalAndTheWrongTapPenalty) {
  struct Case {
    int difficulty, interval, penalty;
  } cases[] = {{3, 1200, 3}, {5, 1000, 5}};
  for (const auto& c : cases) {
    Classic g;
    // The scene takes the difficulty each time it is entered.
    g.app.key(platform::Key::back);
    g.app.advance(1000);
    g.game->settings.difficulty = c.difficulty;
    g.p().scenes().gotoScene("game");
    g.app.advance(1000);
    EXPECT_EQ(g.state().interval, c.interval) << c.difficulty;
    g.startLevel();
    g.waitForSecondTick();
    auto wrong = g.tilesShowing(g.target(), false);
    ASSERT_FALSE(wrong.empty());
    int clock = g.clock();
    g.tap(*wrong.front());
    g.app.advance(50 * c.penalty + 20);
    EXPECT_EQ(g.clock(), clock - c.penalty) << c.difficulty;
    g.app.advance(100);
    EXPECT_EQ(g.clock(), clock - c.penalty) << c.difficulty;
  }
}

TEST(ClassicLevel, ThePerfectStreakCarriesIntoTheNextGame) {
  Classic g;
  g.startLevel();
  ASSERT_TRUE(g.playLevel());
  EXPECT_EQ(g.state().perfectStreak, 1);
  // Game over in level 2, then a new game whose first level is perfect again.
  g.startLevel();
  g.state().timeCounter = 1;
  g.waitForSecondTick();
  ASSERT_TRUE(g.state().gameOver);
  g.app.advance(2100);
  g.app.touch(512, 464);
  ASSERT_FALSE(g.state().gameOver);
  g.startLevel();
  ASSERT_TRUE(g.playLevel());
  EXPECT_EQ(g.state().perfectStreak, 2);
  EXPECT_NE(std::find(g.achievements().begin(), g.achievements().end(), "perfect"), g.achievements().end());
  // A level with a miss ends the streak.
  g.startLevel();
  auto wrong = g.tilesShowing(g.target(), false);
  ASSERT_FALSE(wrong.empty());
  g.tap(*wrong.front());
  g.state().timeCounter = 60;
  ASSERT_TRUE(g.playLevel());
  EXPECT_LT(g.state().lastAccuracy, 100);
  EXPECT_EQ(g.state().perfectStreak, 0);
}
