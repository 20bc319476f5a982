// Arcade power-ups: where and how often they come, and what each does when tapped.
#include "modes/arcade/ArcadeFixture.h"

using namespace hexlume;

namespace {
// Taps the power-up tile n through its icon, as a player does.
void tapPowerup(Arcade& g, int n) {
  // Counted before the touch, so that finding no icon afterwards proves the touch removed it. The
  // tap goes to the tile's centre, where the icon lies.
  auto icons = g.app.findAll("powerupIcon");
  ASSERT_EQ(icons.size(), 1u);
  g.tap(*g.tileObject(n));
  EXPECT_TRUE(g.app.findAll("powerupIcon").empty()) << "the icon went with the touch";
}
}  // namespace

// Each of the 16 tiles may start the tick's attempt. A chance of 0.01 gives 1 - 0.99^16 = 0.149,
// 0.02 gives 0.276 and 0.03 gives 0.386, which fall in the bands for 5, 15 and 25 ticks. Below 5
// ticks nothing may come.
TEST(ArcadePowerupPlacement, OneAttemptPerTickAtAChanceThatGrowsWithTheTicks) {
  // An attempt either places a power-up or leaves its tile as it was: every other tile changes.
  struct Case {
    int ticks;
    double low, high;  // attempts per tick: 1 - (1 - chance)^16
  } cases[] = {{0, 0, 0}, {4, 0, 0}, {5, 0.12, 0.18}, {14, 0.12, 0.18}, {15, 0.24, 0.31}, {25, 0.35, 0.42}, {200, 0.35, 0.42}};
  for (const auto& c : cases) {
    Arcade g;
    g.startPlay();
    g.state().misses = 1;  // one-ups may come too
    int attempts = 0;
    // With 1500 rounds a rate of 0.149 scatters by about 0.009, so its band of 0.12 to 0.18 leaves
    // some three times that on either side. Fewer rounds would need wider bands.
    const int rounds = 1500;
    for (int i = 0; i < rounds; ++i) {
      std::vector<int> before;
      for (int n = 1; n <= 16; ++n) before.push_back(g.scene->board().tile(n)->targetColour);
      // Set again in every round, so that the chance stays the one of this case however the count
      // moves.
      g.state().ticks = c.ticks;
      g.scene->changeColour();
      int here = 0;
      for (int n = 1; n <= 16; ++n) {
        int colour = g.scene->board().tile(n)->targetColour;
        // A power-up is the kind plus 100. An unchanged colour marks an attempt that placed
        // nothing, since a normal recolouring gives a different colour.
        if (colour > 100 || colour == before[n - 1]) ++here;
        EXPECT_TRUE(colour != 102 || isInnerTile(n)) << "a bomb on end tile " << n;
      }
      ASSERT_LE(here, 1) << "ticks " << c.ticks;
      ASSERT_LE(g.app.findAll("powerupIcon").size(), 1u);
      attempts += here;
    }
    double rate = double(attempts) / rounds;
    EXPECT_GE(rate, c.low) << "ticks " << c.ticks;
    EXPECT_LE(rate, c.high) << "ticks " << c.ticks;
  }
}

TEST(ArcadePowerupPlacement, NoOneUpWhileEveryHeartIsKept) {
  Arcade g;
  g.startPlay();
  int placed = 0;
  for (int i = 0; i < 1500; ++i) {
    g.state().ticks = 30;
    g.scene->changeColour();
    for (int n = 1; n <= 16; ++n) {
      int colour = g.scene->board().tile(n)->targetColour;
      EXPECT_NE(colour, 101);
      placed += colour > 100;
    }
  }
  // Without this the test would also pass if no power-up of any kind had come.
  EXPECT_GT(placed, 0);
}

TEST(ArcadePowerup, APlacedPowerupWearsTheTargetColourAndItsIconForOneTick) {
  Arcade g;
  g.startPlay();
  int n = g.tickUntilPowerup(3);
  ASSERT_GT(n, 0);
  EXPECT_EQ(Arcade::tint(*g.tileObject(n)), g.target());
  auto icon = g.app.find("powerupIcon");
  ASSERT_TRUE(icon);
  // The number in the picture's name is not the kind in general: kind 1 wears "pup05".
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Image>(icon)->frameName, "pup03");
  EXPECT_EQ(Arcade::centre(*icon).x, Arcade::centre(*g.tileObject(n)).x);
  // Below 5 ticks the chance is nothing, so the icon list must be empty afterwards and the tile
  // must have an ordinary colour again.
  g.state().ticks = 0;  // no new power-up this tick
  g.scene->changeColour();
  EXPECT_TRUE(g.app.findAll("powerupIcon").empty());
  EXPECT_LE(g.scene->board().tile(n)->targetColour, 6);
}

TEST(ArcadePowerup, OneUpGivesBackTheLastHeartLost) {
  Arcade g;
  g.startPlay();
  // Hearts have to be missing first, because no one-up is placed while all are kept.
  g.missTimes(3);
  ASSERT_EQ(g.heartsLost(), 3);
  int n = g.tickUntilPowerup(1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Image>(g.app.find("powerupIcon"))->frameName, "pup05");
  // Taken only after the search, whose many ticks may each drain the score.
  long long score = g.state().score;
  tapPowerup(g, n);
  EXPECT_EQ(g.state().misses, 2);
  EXPECT_EQ(g.heartsLost(), 2);
  // Hearts are lost from the first on, so after three misses heart3 is the one that comes back.
  EXPECT_EQ(g.sequence("heart3"), "leer");
  EXPECT_TRUE(g.app.find("heartGain"));
  EXPECT_TRUE(g.app.find("oneUpRing"));
  EXPECT_EQ(g.state().score - score, 100) << "a correct tap as well";
  EXPECT_EQ(g.playsOf("pupOneup"), 1);
  EXPECT_EQ(g.playsOf("pupFXOneup"), 1);
}

TEST(ArcadePowerup, BombHoldsTheNeighboursInTheTargetColourForFiveTicks) {
  Arcade g;
  g.startPlay();
  int n = g.tickUntilPowerup(2);
  ASSERT_GT(n, 0);
  tapPowerup(g, n);
  EXPECT_TRUE(g.textShown("C O L O R  B O M B"));
  EXPECT_EQ(g.playsOf("pupBomb"), 1);
  EXPECT_EQ(g.playsOf("pupFXBomb"), 1);
  // The list is indexed by tile number, and bombs come on inner tiles only.
  const auto& around = NEIGHBOURS[n];
  for (int m : around) {
    auto t = g.scene->board().tile(m);
    EXPECT_EQ(t->targetColour, g.state().targetColour) << m;
    EXPECT_EQ(Arcade::tint(*t->object), g.target()) << m;
    EXPECT_EQ(t->holdCounter, 5) << m;
  }
  // One neighbour is collected during the hold; the others stay in the target colour.
  g.tap(*g.tileObject(around[0]));
  EXPECT_TRUE(g.scene->board().tile(around[0])->isCollected);
  // The hold starts at 5, so four ticks leave the colour alone and the fifth releases it. Ticks
  // are run directly with the count at 0, which keeps new power-ups from taking one of these
  // tiles.
  for (int tick = 1; tick <= 4; ++tick) {
    g.state().ticks = 0;
    g.scene->changeColour();
    for (std::size_t i = 1; i < around.size(); ++i)
      EXPECT_EQ(g.scene->board().tile(around[i])->targetColour, g.state().targetColour) << "tick " << tick;
  }
  g.scene->changeColour();  // the fifth: recoloured, and from now on at every tick
  g.app.advance(150);
  for (std::size_t i = 1; i < around.size(); ++i) {
    auto t = g.scene->board().tile(around[i]);
    // Recolouring avoids the colour a tile already has, so a released neighbour cannot show the
    // target again on this tick.
    EXPECT_NE(t->targetColour, g.state().targetColour) << around[i];
    EXPECT_FALSE(t->isChanging) << "held tiles get no power-up until collected once";
    EXPECT_TRUE(t->object->hasTouchListeners()) << around[i];
  }
  EXPECT_TRUE(g.scene->board().tile(around[0])->isChanging) << "the collected one plays again";
  EXPECT_FALSE(g.scene->board().tile(around[0])->isCollected);
}

TEST(ArcadePowerup, SlowDownDoublesTheIntervalForFiveSecondsAndASecondOneStartsThemAgain) {
  Arcade g;
  g.startPlay();
  // Puts the start right at a tick, with the interval at 1176.12 ms.
  g.waitForTick();
  const double interval = g.state().interval;
  g.scene->startPowerup(3, 8);
  EXPECT_TRUE(g.state().pupSlowActive);
  EXPECT_DOUBLE_EQ(g.musicPitch(), 0.6);
  g.app.advance(200);
  EXPECT_TRUE(g.textShown("S L O W  D O W N"));
  EXPECT_TRUE(g.shown("slowOverlay1"));
  EXPECT_TRUE(g.shown("slowOverlay2"));
  // The doubled interval is rounded to whole milliseconds: 2 * 1176.12 = 2352.24 becomes 2352.
  const double slow = std::floor(2 * interval + 0.5);
  int ticks = g.state().ticks;
  // With the 200 ms above this stops 30 ms before the slow tick is due; the next 50 ms end 20 ms
  // after it.
  g.app.advance(slow - 230);
  EXPECT_EQ(g.state().ticks, ticks);
  g.app.advance(50);
  EXPECT_EQ(g.state().ticks, ticks + 1);
  EXPECT_EQ(g.state().interval, interval) << "no shrinking while slow";

  g.app.advance(1500);
  g.scene->startPowerup(3, 8);  // within the first one's 5000 ms: 5000 ms from here
  // The second start comes about 3870 ms into the first, whose own end would fall within this
  // wait. Had it not been cancelled, the slow-down would be over here and its closing sound
  // played.
  g.app.advance(4900);
  EXPECT_TRUE(g.state().pupSlowActive);
  EXPECT_EQ(g.playsOf("pupFXSlowR"), 0);
  g.app.advance(200);
  EXPECT_FALSE(g.state().pupSlowActive);
  EXPECT_EQ(g.playsOf("pupFXSlowR"), 1);
  EXPECT_DOUBLE_EQ(g.musicPitch(), 1);
  EXPECT_EQ(g.state().interval, interval);
  // Ticks at the unchanged interval again.
  ticks = g.state().ticks;
  // One normal interval and a little more: a tick still on the doubled pace would not have come
  // yet.
  g.app.advance(interval + 20);
  EXPECT_EQ(g.state().ticks, ticks + 1);
  EXPECT_LT(g.state().interval, interval);
}

TEST(ArcadePowerup, DoublePointsCountsTapsInStepsForFiveSeconds) {
  Arcade g;
  g.startPlay();
  ASSERT_TRUE(g.waitForTargets(2));
  g.scene->startPowerup(4, 8);
  EXPECT_TRUE(g.shown("doublePointsSign"));
  EXPECT_EQ(g.playsOf("pupDouble"), 1);
  auto targets = g.plainTargets();
  long long before = g.state().score;
  g.tap(*targets[0]);
  EXPECT_EQ(g.state().score, before);
  // The points arrive in steps of 20, 100 ms apart, so the checks sit 5 ms after each step: 20 at
  // 105 ms, 40 at 205 ms and nothing more later.
  g.app.advance(105);
  EXPECT_EQ(g.state().score - before, 20);
  g.app.advance(100);
  EXPECT_EQ(g.state().score - before, 40) << "a single tap makes 40";
  g.app.advance(200);
  EXPECT_EQ(g.state().score - before, 40);

  // Two fingers: 40 and 160.
  ASSERT_TRUE(g.waitForTargets(2));
  // The wait for targets may have outlasted the five seconds, so double points are started afresh.
  g.scene->startPowerup(4, 8);
  targets = g.plainTargets();
  before = g.state().score;
  g.app.touches({Arcade::centre(*targets[0]), Arcade::centre(*targets[1])});
  g.app.advance(450);
  EXPECT_EQ(g.state().score - before, 200);

  g.scene->startPowerup(4, 8);
  g.app.advance(3000);
  g.scene->startPowerup(4, 8);  // a second one starts the five seconds again
  // 7800 ms after the first start and 4800 after the second, so only the second can still be
  // keeping the points doubled; 300 ms more end it.
  g.app.advance(4800);
  EXPECT_EQ(g.state().pointsMultiplier, 2);
  EXPECT_TRUE(g.shown("doublePointsSign"));
  g.app.advance(300);
  EXPECT_EQ(g.state().pointsMultiplier, 1);
  EXPECT_FALSE(g.shown("doublePointsSign"));
}

TEST(ArcadePowerup, TheFifthHeartEndsTheGameDuringAPowerupAndItsEndNeverComes) {
  for (int kind : {3, 4}) {
    Arcade g;
    g.startPlay();
    g.scene->startPowerup(kind, 8);
    g.app.advance(600);
    g.missTimes(5);
    EXPECT_TRUE(g.state().gameOver) << kind;
    EXPECT_FALSE(g.state().pupSlowActive);
    EXPECT_FALSE(g.shown("slowOverlay1"));
    EXPECT_FALSE(g.shown("doublePointsSign"));
    // Longer than the five seconds of a power-up, so an end timer that survived the game over
    // would fire here and play its sound. It also passes the lock on the tap to continue.
    g.app.advance(6000);
    EXPECT_EQ(g.playsOf("pupFXSlowR"), 0) << kind;
    // The next game starts on single points at the normal pace.
    g.app.touch(512, 464);
    EXPECT_EQ(g.state().pointsMultiplier, 1);
    EXPECT_FALSE(g.state().pupSlowActive);
    EXPECT_EQ(g.state().interval, 1200);
  }
}

TEST(ArcadePowerup, PausingHoldsThePowerupsClock) {
  Arcade g;
  g.startPlay();
  g.scene->startPowerup(4, 8);
  g.app.advance(1000);
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  g.app.advance(10000);
  EXPECT_EQ(g.state().pointsMultiplier, 2);
  ASSERT_TRUE(g.tapNamed("continueButton"));
  // Only unpaused time counts: 1000 + 3500 = 4500 ms is still inside the five seconds, and 1000
  // more pass them. The 10000 ms in the pause must add nothing.
  g.app.advance(3500);
  EXPECT_EQ(g.state().pointsMultiplier, 2);
  g.app.advance(1000);
  EXPECT_EQ(g.state().pointsMultiplier, 1);
}
