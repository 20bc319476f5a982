// Classic power-ups: what each does to the clock, the score, the board and the music.
#include <algorithm>

#include "classic/ClassicFixture.h"

using namespace hexlume;

namespace {
// A game in play, just after a colour-change tick and a one-second tick.
struct Playing : Classic {
  // Waiting for the tick gives each test a known phase, so a short advance such as 510 ms does not
  // run into the next one-second tick.
  Playing() {
    startLevel();
    waitForSecondTick();
  }
  // Several objects can share a tile's name, so the one with touch listeners is taken. The result
  // is null when none has them, and callers here dereference it unchecked.
  std::shared_ptr<platform::DisplayObject> tileObject(int n) {
    for (auto& o : app.findAll("tile" + std::to_string(n)))
      if (o->hasTouchListeners()) return o;
    return nullptr;
  }
  // Searches the log from its end for the latest pitch on channel 1, passing over other channels;
  // -1 means none was set.
  double lastPitch() {
    auto calls = app.audio().callsOf("setPitch");
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->channel == 1) return it->value;
    return -1;
  }
};
}  // namespace

TEST(ClassicPowerups, ExtraTimeCountsTenSecondsOnInHalfASecond) {
  Playing g;
  g.state().timeCounter = 28;
  g.scene->startPowerup(1, 3);
  g.app.advance(510);
  // 28 + 10 = 38: the whole bonus is in after 510 ms, with no second lost meanwhile.
  EXPECT_EQ(g.clock(), 38);
  EXPECT_TRUE(g.textShown("T I M E  +10"));
  g.app.advance(3200);
  EXPECT_EQ(g.app.findText("T I M E  +10"), nullptr);  // 500 + 1000 + 1500 ms, then removed
}

TEST(ClassicPowerups, AColourBombHoldsTheNeighboursForThreeTicks) {
  Playing g;
  Color255 target = g.target();
  g.scene->startPowerup(2, 7);
  // The tiles around tile 7, without tile 7 itself.
  std::vector<int> held = {1, 2, 6, 8, 12, 13};
  for (int tick = 1; tick <= 3; ++tick) {
    for (int n : held) EXPECT_EQ(Classic::tint(*g.tileObject(n)), target) << "tile " << n << " tick " << tick;
    // Each pass checks first and then moves on one tick, so the colours are seen before the first,
    // second and third ticks, and the loop ends just after the third.
    g.app.advance(g.state().interval);
  }
  for (int n : held) EXPECT_EQ(Classic::tint(*g.tileObject(n)), target) << n;  // the third tick ended the hold
  g.app.advance(g.state().interval);
  for (int n : held) EXPECT_NE(Classic::tint(*g.tileObject(n)), target) << n;  // the fourth gave a new colour
}

TEST(ClassicPowerups, DoublePointsCountsASingleTapInTwoStepsOfTwenty) {
  Playing g;
  g.scene->startPowerup(4, 3);
  EXPECT_TRUE(g.shown("doublePointsSign"));
  ASSERT_TRUE(g.waitForTargets(1));
  long score = g.score();
  g.tap(*g.tilesShowing(g.target()).front());
  // The tap itself adds nothing yet: 20 points are in by 85 ms and 40 by 185 ms. The 500 ms after
  // that make sure no third step follows.
  EXPECT_EQ(g.score(), score);
  g.app.advance(85);
  EXPECT_EQ(g.score(), score + 20);
  g.app.advance(100);
  EXPECT_EQ(g.score(), score + 40);
  g.app.advance(500);
  EXPECT_EQ(g.score(), score + 40);
  g.app.advance(5000);
  EXPECT_FALSE(g.shown("doublePointsSign"));
  EXPECT_EQ(g.state().pointsMultiplier, 1);
}

TEST(ClassicPowerups, SlowDownDoublesTheTickAndBendsTheMusic) {
  Playing g;
  g.scene->startPowerup(3, 3);
  EXPECT_DOUBLE_EQ(g.lastPitch(), 0.6);
  g.app.advance(500);
  EXPECT_TRUE(g.shown("slowOverlay1"));
  EXPECT_NEAR(g.app.find("slowOverlay1")->alpha, 0.4, 1e-9);
  auto tile = g.liveTiles().front();
  double ticks[2];
  // The first wait only lines up with a colour change; the second then measures one full tick. At
  // double length that is 2400 ms, give or take about one 60 Hz frame.
  for (double& t : ticks) {
    Color255 before = Classic::tint(*tile);
    g.waitFor([&] { return Classic::tint(*tile) != before; }, 3000);
    t = g.app.now();
  }
  EXPECT_NEAR(ticks[1] - ticks[0], 2 * 1200, 17);
  g.app.advance(2000);
  EXPECT_FALSE(g.state().slowDown);
  EXPECT_DOUBLE_EQ(g.lastPitch(), 1);
}

TEST(ClassicPowerups, PitchRisesAsTheClockRunsOut) {
  Playing g;
  // The clock is set one above the value wanted, because the tick takes a second off before the
  // pitch is checked: 11 becomes 10 and, below, 5 becomes 4.
  g.state().timeCounter = 11;
  g.waitForSecondTick();
  EXPECT_DOUBLE_EQ(g.lastPitch(), 1.1);  // 10 seconds left
  g.state().timeCounter = 5;
  g.waitForSecondTick();
  EXPECT_DOUBLE_EQ(g.lastPitch(), 1.25);  // 4 seconds left
}

TEST(ClassicPowerups, PlacedOnlyWhileOneToFourteenTilesAreCollected) {
  // Many ticks of a board nobody touches: no power-up ever appears.
  Playing g;
  // 200 ticks of 1200 ms take 240 s, so 500 s on the clock keep the game from ending before the
  // loop does.
  g.state().timeCounter = 500;
  for (int i = 0; i < 200; ++i) {
    g.app.advance(g.state().interval);
    ASSERT_EQ(g.app.find("powerupIcon"), nullptr);
  }
}
