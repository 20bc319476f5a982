// Classic power-ups: where and when they appear, what each does to the clock, the score, the
// board and the music, and how they end when the level is cleared or the game is over.
#include <algorithm>
#include <map>
#include <utility>

#include "modes/classic/ClassicFixture.h"

using namespace hexlume;

namespace {

bool isEdgeTile(int n) { return n == 1 || n == 5 || n == 6 || n == 11 || n == 12 || n == 16; }

// A game in play, just after a colour-change tick and a one-second tick.
struct Playing : Classic {
  Playing() {
    startLevel();
    waitForSecondTick();
  }
  std::shared_ptr<platform::DisplayObject> tileObject(int n) {
    for (auto& o : app.findAll("tile" + std::to_string(n)))
      if (o->hasTouchListeners()) return o;
    return nullptr;
  }
  double lastPitch() {
    auto calls = app.audio().callsOf("setPitch");
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->channel == 1) return it->value;
    return -1;
  }
  // How often the sound of the key started on a channel.
  int playsOf(const std::string& key) {
    const std::string file = soundFamilyFor(game->device.deviceClass).files.at(key);
    auto calls = app.audio().callsOf("play");
    return int(std::count_if(calls.begin(), calls.end(), [&](const platform::AudioCall& c) {
      return c.channel > 0 && c.file.size() >= file.size() && c.file.ends_with(file);
    }));
  }
};

// Late in a game, where a power-up comes with 5 % per tile and tick, stepping from tick to tick.
// The player takes target tiles but leaves power-ups alone until a test taps one.
struct LateGame : Playing {
  double firstTick = 0;
  int ticks = 0;
  LateGame() {
    state().levelNumber = 9;
    state().timeCounter = 2000;
    // Re-align to the colour ticks: the next one is at most an interval away.
    std::map<int, Color255> before = tints();
    waitFor([&] { return tints() != before; }, 1300);
    firstTick = app.now();
  }
  // Colours of the board's tiles that are not collected, by number.
  std::map<int, Color255> tints() {
    std::map<int, Color255> out;
    for (int n = 1; n <= 16; ++n)
      if (auto t = scene->board().tile(n); t && !t->isCollected) out[n] = Classic::tint(*t->object);
    return out;
  }
  // Just after the next colour-change tick (ticks come one interval apart, the frame after due).
  void nextTick() {
    ++ticks;
    app.advanceTo(firstTick + ticks * state().interval + 17);
  }
  // The tile under the power-up icon, 0 when there is none; fails on two icons.
  int powerupTile() {
    int found = 0;
    for (auto& icon : app.findAll("powerupIcon")) {
      if (!HeadlessPlatform::isShown(*icon)) continue;
      for (int n = 1; n <= 16; ++n) {
        auto t = scene->board().tile(n);
        if (t && t->object->x == icon->x && t->object->y == icon->y) {
          EXPECT_EQ(found, 0) << "two icons on the board";
          found = n;
        }
      }
    }
    return found;
  }
  // The announcements on screen, by their texts (other screens may carry the same words).
  std::vector<std::string> announcements() {
    std::vector<std::string> out;
    for (auto& o : app.findAll("announcement"))
      if (auto t = std::dynamic_pointer_cast<platform::Text>(o); t && HeadlessPlatform::isShown(*t))
        out.push_back(t->text());
    return out;
  }
  int kindOn(int n) { return scene->board().tile(n)->targetColour - 100; }
  // Takes one target tile that carries no icon; false if none shows the target.
  bool takeTarget() {
    int icon = powerupTile();
    for (auto& t : tilesShowing(target()))
      if (icon == 0 || t != scene->board().tile(icon)->object) {
        tap(*t);
        return true;
      }
    return false;
  }
  void collectUpTo(int n) {
    while (state().collected < n) {
      if (!takeTarget()) nextTick();
    }
  }
  // Ticks until a power-up of the kind lies on the board; its tile.
  int waitForPowerup(int kind, int maxTicks = 400) {
    for (int i = 0; i < maxTicks; ++i) {
      nextTick();
      int n = powerupTile();
      if (n && kindOn(n) == kind) return n;
    }
    ADD_FAILURE() << "no power-up of kind " << kind << " in " << maxTicks << " ticks";
    return 0;
  }
  void tapTile(int n) { tap(*scene->board().tile(n)->object); }
};

}  // namespace

TEST(ClassicPowerups, PlacedOnlyWithOneToFourteenCollectedAndBombsOnlyOnInnerTilesEarly) {
  LateGame g;
  struct Placed {
    int collected, tile, kind;
  };
  std::vector<Placed> placed;
  struct Kept {
    int collected, tile;
  };
  std::vector<Kept> kept;  // a tile taken by the test that placed nothing (a bomb it could not place)
  int lastIcon = 0;
  for (int c = 0; c <= 15; ++c) {
    g.collectUpTo(c);
    for (int i = 0; i < (c == 0 || c == 15 ? 60 : 20); ++i) {
      auto before = g.tints();
      int collected = g.state().collected;
      g.nextTick();
      int n = g.powerupTile(), formerPowerup = std::exchange(lastIcon, n);
      if (n) {
        placed.push_back({collected, n, g.kindOn(n)});
        EXPECT_EQ(Classic::tint(*g.scene->board().tile(n)->object), g.target()) << "a power-up shows the target";
      }
      if (collected >= 12) continue;  // from 12 on a tile may keep the target colour by chance
      int keptNow = 0;
      for (auto& [tile, colour] : g.tints())
        // A former power-up tile showed the target without having its code: it may draw it.
        if (tile != n && tile != formerPowerup && before.count(tile) && before[tile] == colour) kept.push_back({collected, tile}), ++keptNow;
      EXPECT_LE(keptNow, 1) << "one tile per tick at most";
      if (keptNow) {
        EXPECT_EQ(n, 0) << "a tick places one power-up or keeps one tile, not both";
      }
    }
  }
  for (const auto& p : placed) {
    EXPECT_GE(p.collected, 1) << "tile " << p.tile;
    EXPECT_LE(p.collected, 14) << "tile " << p.tile;
    if (p.kind == 2) {
      EXPECT_FALSE(isEdgeTile(p.tile)) << "a bomb on edge tile " << p.tile;
      EXPECT_LE(p.collected, 6) << "a bomb on tile " << p.tile;
    }
  }
  // A tile kept where a bomb could have gone would have been a bomb.
  for (const auto& k : kept) EXPECT_TRUE(isEdgeTile(k.tile) || k.collected > 6) << "tile " << k.tile;
  // The game gave every rule something to refuse.
  auto any = [&](auto pred) { return std::any_of(placed.begin(), placed.end(), pred); };
  EXPECT_TRUE(any([](const Placed& p) { return p.kind == 2; }));
  EXPECT_TRUE(any([](const Placed& p) { return p.kind != 2 && isEdgeTile(p.tile); }));
  EXPECT_TRUE(any([](const Placed& p) { return p.kind != 2 && p.collected > 6; }));
  EXPECT_FALSE(kept.empty());
}

TEST(ClassicPowerups, ATappedPowerupCountsAsACorrectTapAndAnnouncesItself) {
  struct Case {
    int kind;
    const char* announcement;
    std::vector<const char*> sounds;
  } cases[] = {
      {1, "T I M E  + 1 0", {"pupTime", "pupFXTime"}},
      {2, "C O L O R  B O M B", {"pupBomb", "pupFXBomb"}},
      {3, "S L O W  D O W N", {"pupSlow", "pupFXSlow"}},
      {4, "P O I N T S  x  2", {"pupDouble"}},
  };
  for (const auto& c : cases) {
    LateGame g;
    g.collectUpTo(1);
    int n = g.waitForPowerup(c.kind);
    ASSERT_NE(n, 0);
    long score = g.score();
    int collected = g.state().collected, misses = g.state().misses;
    g.tapTile(n);
    EXPECT_EQ(g.state().collected, collected + 1) << c.announcement;
    EXPECT_EQ(g.state().misses, misses) << c.announcement;
    EXPECT_EQ(g.powerupTile(), 0) << "the icon went with the touch";
    g.app.frame();
    EXPECT_EQ(g.announcements(), std::vector<std::string>{c.announcement});
    for (const char* s : c.sounds) EXPECT_EQ(g.playsOf(s), 1) << s;
    g.app.advance(450);
    // Double points start before the tap's own points, which so count double.
    EXPECT_EQ(g.score(), score + (c.kind == 4 ? 40 : 10)) << c.announcement;
    g.app.advance(2600);  // in 500 ms, 1000 ms still, out in 1500 ms
    EXPECT_TRUE(g.app.findAll("announcement").empty()) << c.announcement;
  }
}

TEST(ClassicPowerups, ExtraTimeCountsTenSecondsOnInHalfASecond) {
  Playing g;
  g.state().timeCounter = 28;
  g.scene->startPowerup(1, 3);
  g.app.advance(250);
  EXPECT_EQ(g.clock(), 33);
  g.app.advance(260);
  EXPECT_EQ(g.clock(), 38);
  g.app.advance(300);  // the next second is still 190 ms away
  EXPECT_EQ(g.clock(), 38);
}

TEST(ClassicPowerups, AColourBombHoldsTheNeighboursForThreeTicks) {
  struct Case {
    int tile;
    std::vector<int> held;
  } cases[] = {{7, {1, 2, 6, 8, 12, 13}}, {2, {1, 3, 7, 8}}};
  for (const auto& c : cases) {
    Playing g;
    Color255 target = g.target();
    g.scene->startPowerup(2, c.tile);
    for (int tick = 1; tick <= 3; ++tick) {
      for (int n : c.held) EXPECT_EQ(Classic::tint(*g.tileObject(n)), target) << "tile " << n << " tick " << tick;
      g.app.advance(g.state().interval);
    }
    for (int n : c.held) EXPECT_EQ(Classic::tint(*g.tileObject(n)), target) << n;  // the third tick ended the hold
    g.app.advance(g.state().interval);
    for (int n : c.held) EXPECT_NE(Classic::tint(*g.tileObject(n)), target) << n;  // the fourth gave a new colour
  }
}

TEST(ClassicPowerups, ABombPlayedHoldsItsNeighboursWhichThePlayerCollects) {
  LateGame g;
  g.collectUpTo(1);
  int n = g.waitForPowerup(2);
  ASSERT_NE(n, 0);
  g.tapTile(n);
  std::vector<int> held;
  for (int m : NEIGHBOURS[n])
    if (!g.scene->board().tile(m)->isCollected) held.push_back(m);
  ASSERT_GE(held.size(), 2u);
  g.nextTick();
  for (int m : held) EXPECT_EQ(Classic::tint(*g.scene->board().tile(m)->object), g.target()) << m;
  long score = g.score();
  g.tapTile(held.front());
  g.app.advance(50);
  EXPECT_EQ(g.score(), score + 10);
  EXPECT_TRUE(g.scene->board().tile(held.front())->isCollected);
  EXPECT_EQ(g.state().misses, 0);
}

TEST(ClassicPowerups, DoublePointsCountsInStepsOfTwiceTheCombo) {
  // One tap: 2 steps of 20. Two fingers: 2 steps of 20 for the first, 4 of 40 for the second.
  struct Case {
    int fingers;
    std::vector<long> afterEachStep;
  } cases[] = {{1, {20, 40, 40}}, {2, {60, 120, 160, 200, 200}}};
  for (const auto& c : cases) {
    Playing g;
    g.scene->startPowerup(4, 3);
    EXPECT_TRUE(g.shown("doublePointsSign"));
    ASSERT_TRUE(g.waitFor([&] { return g.tilesShowing(g.target()).size() >= std::size_t(c.fingers); }));
    auto targets = g.tilesShowing(g.target());
    std::vector<platform::Point> points;
    for (int i = 0; i < c.fingers; ++i) points.push_back(Classic::centre(*targets[i]));
    long score = g.score();
    double at = g.app.now() + 1000.0 / 60;  // the frame that delivers the touches
    g.app.touches(points);
    EXPECT_EQ(g.score(), score) << "the points count in afterwards";
    for (std::size_t step = 0; step < c.afterEachStep.size(); ++step) {
      g.app.advanceTo(at + 100 * (step + 1) + 8);
      EXPECT_EQ(g.score(), score + c.afterEachStep[step]) << c.fingers << " fingers, step " << step + 1;
    }
  }
}

TEST(ClassicPowerups, DoublePointsLastsFiveSecondsOfPlayAndASecondOneExtendsIt) {
  struct Case {
    const char* what;
    double secondAfterMs;  // a second double points; 0: none
    double pauseMs;        // the pause menu is open this long, 1 s in
    double endsAfterMs;    // of play after the first
  } cases[] = {{"alone", 0, 0, 5000},
               {"a second one 3 s in", 3000, 0, 8000},
               // The game holds while the menu is open and while it slides away (500 ms).
               {"paused 2 s", 0, 2000, 7500}};
  for (const auto& c : cases) {
    Playing g;
    double start = g.app.now();
    g.scene->startPowerup(4, 3);
    if (c.pauseMs > 0) {
      g.app.advanceTo(start + 1000);
      ASSERT_TRUE(g.tapNamed("pauseZone"));
      g.app.advanceTo(start + 1000 + c.pauseMs);
      ASSERT_TRUE(g.tapNamed("continueButton"));
    }
    if (c.secondAfterMs > 0) {
      g.app.advanceTo(start + c.secondAfterMs);
      g.scene->startPowerup(4, 3);
    }
    g.app.advanceTo(start + c.endsAfterMs - 100);
    EXPECT_TRUE(g.shown("doublePointsSign")) << c.what;
    EXPECT_EQ(g.state().pointsMultiplier, 2) << c.what;
    g.app.advanceTo(start + c.endsAfterMs + 150);
    EXPECT_FALSE(g.shown("doublePointsSign")) << c.what;
    EXPECT_EQ(g.state().pointsMultiplier, 1) << c.what;
  }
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
  for (double& t : ticks) {
    Color255 before = Classic::tint(*tile);
    g.waitFor([&] { return Classic::tint(*tile) != before; }, 3000);
    t = g.app.now();
  }
  EXPECT_NEAR(ticks[1] - ticks[0], 2 * 1200, 17);
  g.app.advance(2000);
  EXPECT_FALSE(g.state().slowDown);
  EXPECT_DOUBLE_EQ(g.lastPitch(), 1);
  EXPECT_EQ(g.playsOf("pupFXSlowR"), 1);
}

TEST(ClassicPowerups, ASecondSlowDownEndsFiveSecondsAfterItself) {
  Playing g;
  double start = g.app.now();
  g.scene->startPowerup(3, 3);
  g.app.advanceTo(start + 3000);
  g.scene->startPowerup(3, 3);
  g.app.advanceTo(start + 7900);
  EXPECT_TRUE(g.state().slowDown);
  EXPECT_EQ(g.playsOf("pupFXSlowR"), 0);
  EXPECT_DOUBLE_EQ(g.lastPitch(), 0.6);
  // The tick restarted at twice the interval with the second one: none since then.
  auto tile = g.liveTiles().front();
  Color255 before = Classic::tint(*tile);
  g.app.advanceTo(start + 3000 + 2 * 1200 - 20);
  EXPECT_EQ(Classic::tint(*tile), before);
  g.app.advanceTo(start + 8100);
  EXPECT_FALSE(g.state().slowDown);
  EXPECT_EQ(g.playsOf("pupFXSlowR"), 1);
  EXPECT_DOUBLE_EQ(g.lastPitch(), 1);
}

TEST(ClassicPowerups, PitchRisesAsTheClockRunsOut) {
  Playing g;
  g.state().timeCounter = 11;
  g.waitForSecondTick();
  EXPECT_DOUBLE_EQ(g.lastPitch(), 1.1);  // 10 seconds left
  g.state().timeCounter = 5;
  g.waitForSecondTick();
  EXPECT_DOUBLE_EQ(g.lastPitch(), 1.25);  // 4 seconds left
}

// Power-ups that run when the level is cleared or the clock runs out end there, without their
// end steps, and nothing of them reaches the next level.
TEST(ClassicPowerups, SlowDownAndDoublePointsEndWithTheLevel) {
  for (int kind : {3, 4}) {
    LateGame g;
    g.collectUpTo(14);
    int n = g.waitForPowerup(kind, 2000);
    ASSERT_NE(n, 0);
    double tapped = g.app.now();
    g.tapTile(n);
    ASSERT_TRUE(g.waitFor([&] { return g.takeTarget() && g.state().levelNumber == 10; }, 4900)) << kind;
    ASSERT_LT(g.app.now() - tapped, 5000) << "cleared while the power-up runs";
    EXPECT_FALSE(g.state().slowDown);
    EXPECT_EQ(g.state().pointsMultiplier, 1);
    EXPECT_FALSE(g.shown("slowOverlay1"));
    EXPECT_FALSE(g.shown("slowOverlay2"));
    EXPECT_FALSE(g.shown("doublePointsSign"));
    EXPECT_DOUBLE_EQ(g.lastPitch(), 1);
    g.app.advance(6000);
    EXPECT_EQ(g.playsOf("pupFXSlowR"), 0) << "its end never came";
    // The next level: normal ticks, single points, a pitch that follows the clock.
    g.state().timeCounter = 11;
    g.startLevel();
    auto tile = g.liveTiles().front();
    double ticks[2];
    for (double& t : ticks) {
      Color255 before = Classic::tint(*tile);
      g.waitFor([&] { return Classic::tint(*tile) != before; }, 3000);
      t = g.app.now();
    }
    EXPECT_NEAR(ticks[1] - ticks[0], g.state().interval, 17) << kind;
    EXPECT_DOUBLE_EQ(g.lastPitch(), 1.0 + 1.0 / g.state().timeCounter) << kind;
    ASSERT_TRUE(g.waitFor([&] { return !g.tilesShowing(g.target()).empty(); }));
    long score = g.score();
    g.tap(*g.tilesShowing(g.target()).front());
    g.app.advance(300);
    EXPECT_EQ(g.score(), score + 10) << kind;
  }
}

TEST(ClassicPowerups, SlowDownAndDoublePointsEndAtGameOver) {
  for (int kind : {3, 4}) {
    LateGame g;
    g.collectUpTo(1);
    int n = g.waitForPowerup(kind);
    ASSERT_NE(n, 0);
    g.tapTile(n);
    g.app.advance(600);  // the overlays are in
    g.state().timeCounter = 1;
    g.waitForSecondTick();
    ASSERT_TRUE(g.state().gameOver);
    EXPECT_FALSE(g.state().slowDown);
    EXPECT_EQ(g.state().pointsMultiplier, 1);
    EXPECT_FALSE(g.shown("slowOverlay1"));
    EXPECT_FALSE(g.shown("slowOverlay2"));
    EXPECT_FALSE(g.shown("doublePointsSign"));
    g.app.advance(6000);
    EXPECT_EQ(g.playsOf("pupFXSlowR"), 0) << "its end never came";
    EXPECT_FALSE(g.shown("doublePointsSign"));
  }
}

TEST(ClassicPowerups, ASlowDownStartedJustBeforeGameOverStaysOut) {
  // The overlays' fade-in ends after game over: they go to nothing and the end is cancelled.
  Playing g;
  g.state().timeCounter = 1;
  g.app.advance(700);  // the clock runs out 300 ms from now
  g.scene->startPowerup(3, 3);
  ASSERT_TRUE(g.waitFor([&] { return g.state().gameOver; }, 400));
  g.app.advance(600);
  EXPECT_FALSE(g.shown("slowOverlay1"));
  EXPECT_FALSE(g.shown("slowOverlay2"));
  g.app.advance(5000);
  EXPECT_EQ(g.playsOf("pupFXSlowR"), 0);
}
