// Arcade play as a player meets it: the announcement, the board recoloured at every tick
// faster and faster, combos, the score that drains, hearts, and tiles that come back.
#include <algorithm>

#include "modes/arcade/ArcadeFixture.h"
#include "platform/ImageHeader.h"

using namespace hexlume;

namespace {
// Colours are numbered from 1 while the palette array starts at 0. The index must be a real
// colour: 0, a tile without a colour, and numbers above 100, the power-ups, would read outside the
// palette.
Color255 paletteColour(int index) {
  const Rgb& c = kArcadePalette[index - 1];
  return {c[0], c[1], c[2]};
}
}  // namespace

TEST(ArcadePlay, TheMenuLeadsToAnAnnouncementAndTheFirstTickColoursTheBoard) {
  Arcade g;
  EXPECT_EQ(g.p().scenes().currentName(), "arcadeGame");
  EXPECT_TRUE(g.textShown("T A P  T H A T  C O L O R"));
  EXPECT_EQ(g.text("scoreText"), "0");
  EXPECT_EQ(g.heartsLost(), 0);
  EXPECT_EQ(Arcade::tint(*g.app.find("targetCube")), paletteColour(g.state().targetColour));
  EXPECT_EQ(g.state().interval, 1200);

  g.app.touch(512, 464);
  EXPECT_FALSE(g.state().boardActive);
  // The touch starts a build of 500 ms and then a first interval of 1200 ms, so the first tick is
  // due at 1700. At 1000 the tiles stand on the board but are still uncoloured.
  g.app.advance(1000);
  // Every tile has popped in, without a colour yet; a touch on one does nothing.
  ASSERT_EQ(g.liveTiles().size(), 16u);
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(g.scene->board().tile(n)->targetColour, 0);
  g.tap(*g.liveTiles().front());
  EXPECT_EQ(g.state().misses + g.state().hits, 0);
  // Brings the time to 1720 ms, 20 past the first tick.
  g.app.advance(720);  // the first tick: 500 ms build and one interval
  EXPECT_EQ(g.state().ticks, 1);
  EXPECT_TRUE(g.state().boardActive);
  for (int n = 1; n <= 16; ++n) {
    int c = g.scene->board().tile(n)->targetColour;
    EXPECT_TRUE(c >= 1 && c <= 6) << n;
    // The EXPECT above does not stop the test, so this keeps a bad number from indexing outside
    // the palette.
    if (c >= 1 && c <= 6) {
      EXPECT_EQ(Arcade::tint(*g.tileObject(n)), paletteColour(c)) << n;
    }
  }
  EXPECT_EQ(g.target(), paletteColour(g.state().targetColour));
}

TEST(ArcadePlay, EveryTickRecoloursEveryTileAndComesOnePercentSooner) {
  Arcade g;
  g.startPlay();
  EXPECT_DOUBLE_EQ(g.state().interval, 1188);
  // startPlay ends a little after the first tick; waiting for the next one ties the time measured
  // below to a tick. By then 1188 has shrunk to 1188 * 0.99 = 1176.12.
  g.waitForTick();  // in the frame of the second tick
  const double expected[] = {1176.12, 1164.3588, 1152.715212};
  EXPECT_NEAR(g.state().interval, expected[0], 1e-9);
  for (int i = 1; i < 3; ++i) {
    std::vector<int> before;
    // A copy taken before the tick, because the tick overwrites the colours in place.
    for (int n = 1; n <= 16; ++n) before.push_back(g.scene->board().tile(n)->targetColour);
    int ticks = g.state().ticks;
    double previous = g.state().interval;
    g.app.advance(previous - 20);
    EXPECT_EQ(g.state().ticks, ticks) << "not before the interval has passed";
    g.app.advance(40);
    ASSERT_EQ(g.state().ticks, ticks + 1);
    EXPECT_NEAR(g.state().interval, expected[i], 1e-9);
    for (int n = 1; n <= 16; ++n) {
      int c = g.scene->board().tile(n)->targetColour;
      if (c > 100) continue;  // a power-up took this tile's tick
      // Holds because these are early ticks. With five or more ticks counted, a failed power-up
      // attempt may leave one tile with its old colour.
      EXPECT_NE(c, before[n - 1]) << "tile " << n << " keeps its colour";
    }
  }
  // The interval stops shrinking at 300 ms.
  g.state().interval = 301;
  // 301 * 0.99 would be 297.99, so the tick has to stop at 300 exactly; the second tick shows that
  // it stays there.
  g.waitForTick();
  EXPECT_EQ(g.state().interval, 300);
  g.waitForTick();
  EXPECT_EQ(g.state().interval, 300);
}

TEST(ArcadePlay, EachTickCostsTenPointsButNeverGoesBelowNothing) {
  Arcade g;
  g.startPlay();
  EXPECT_EQ(g.score(), 0) << "the first tick drains an empty score";
  struct Case {
    long long before, after;
  } cases[] = {{250, 240}, {10, 0}, {5, 0}};
  for (const auto& c : cases) {
    // Only the state is written here, not the label. The tick takes ten points off and has to
    // refresh the text as well, which is why both are compared: 5 becomes 0 and not -5.
    g.state().score = c.before;
    g.waitForTick();
    EXPECT_EQ(g.state().score, c.after) << c.before;
    EXPECT_EQ(g.score(), c.after) << c.before;
  }
}

// Within one combo each further finger is worth 100 more than the one before: two give 100 + 200 =
// 300, three give 100 + 200 + 300 = 600. However many fingers take part, it counts as one combo,
// and a single finger counts as none.
TEST(ArcadePlay, FingersTogetherScoreAsACombo) {
  struct Case {
    std::size_t fingers;
    long long points;
    const char* caption;
  } cases[] = {{1, 100, nullptr}, {2, 300, "C O M B O  x 2"}, {3, 600, "C O M B O  x 3"}};
  for (const auto& c : cases) {
    Arcade g;
    g.startPlay();
    ASSERT_TRUE(g.waitForTargets(c.fingers)) << c.fingers;
    auto targets = g.plainTargets();
    std::vector<platform::Point> points;
    // The centres are collected first so that the touches can all be sent in one call; sent one by
    // one, they could count as separate taps.
    for (std::size_t i = 0; i < c.fingers; ++i) points.push_back(Arcade::centre(*targets[i]));
    // Read after the wait, since the ticks that pass in it may drain the score.
    long long before = g.state().score;
    g.app.touches(points);
    EXPECT_EQ(g.state().score - before, c.points) << c.fingers;
    EXPECT_EQ(g.state().hits, int(c.fingers));
    g.app.advance(270);  // the caption stands at scale 2 for 150 ms
    if (c.caption) {
      EXPECT_TRUE(g.textShown(c.caption)) << c.fingers;
      EXPECT_EQ(g.state().combos, 1);
    } else {
      EXPECT_FALSE(g.app.find("comboText"));
      EXPECT_EQ(g.state().combos, 0);
    }
    EXPECT_EQ(g.state().combo, 0) << "the combo closed";
  }
}

TEST(ArcadePlay, TapsApartAreNoComboAndCombosEarnTheirAchievements) {
  Arcade g;
  g.startPlay();
  ASSERT_TRUE(g.waitForTargets(2));
  auto targets = g.plainTargets();
  long long before = g.state().score;
  g.tap(*targets[0]);
  // 50 ms is enough for the first tap's combo to close, so the second scores 100 again and not
  // 200.
  g.app.advance(50);
  g.tap(*targets[1]);
  EXPECT_EQ(g.state().score - before, 200) << "two single taps";

  // Four combos are preset, so the next is the fifth and earns "aura"; with nine preset further
  // down, the tenth earns "psyche".
  g.state().combos = 4;
  ASSERT_TRUE(g.waitForTargets(2));
  // The list has to be read again, because the ticks in the wait have recoloured the board.
  targets = g.plainTargets();
  g.app.touches({Arcade::centre(*targets[0]), Arcade::centre(*targets[1])});
  // Gives the combo time to close before its achievement is looked for.
  g.app.advance(100);
  EXPECT_EQ(std::count(g.achievements().begin(), g.achievements().end(), "aura"), 1);
  g.state().combos = 9;
  ASSERT_TRUE(g.waitForTargets(2));
  targets = g.plainTargets();
  g.app.touches({Arcade::centre(*targets[0]), Arcade::centre(*targets[1])});
  g.app.advance(100);
  EXPECT_EQ(std::count(g.achievements().begin(), g.achievements().end(), "psyche"), 1);
}

TEST(ArcadePlay, ACollectedTileIsGoneForTwoTicksThenPlaysAgain) {
  Arcade g;
  g.startPlay();
  ASSERT_TRUE(g.waitForTargets(1));
  auto o = g.plainTargets().front();
  int n = 0;
  // Turns the display object back into its tile number, which is what the board is asked by.
  for (int k = 1; k <= 16; ++k)
    if (g.tileObject(k) == o) n = k;
  g.tap(*o);
  auto tile = g.scene->board().tile(n);
  EXPECT_TRUE(tile->isCollected);
  EXPECT_FALSE(o->hasTouchListeners());
  // The tile has lost its touch listeners, so a second tap is neither a hit nor a miss. Counted as
  // a miss, it would cost a heart.
  g.tap(*o);
  EXPECT_EQ(g.state().hits, 1) << "a collected tile takes no taps";
  EXPECT_EQ(g.state().misses, 0);
  g.app.advance(250);
  EXPECT_NEAR(o->alpha, 0, 1e-9);
  g.waitForTick();
  g.app.advance(150);
  EXPECT_TRUE(tile->isCollected) << "still away after one tick";
  EXPECT_NEAR(o->alpha, 0, 1e-9);
  g.waitForTick();
  // Time for the returning tile to reach full alpha and its resting scale of 0.75.
  g.app.advance(150);
  EXPECT_FALSE(tile->isCollected);
  EXPECT_TRUE(tile->isChanging);
  EXPECT_TRUE(o->hasTouchListeners());
  EXPECT_NEAR(o->alpha, 1, 1e-9);
  EXPECT_NEAR(o->xScale, 0.75, 1e-9);
  EXPECT_TRUE(tile->targetColour >= 1 && tile->targetColour <= 6);
  EXPECT_EQ(g.state().tilesCollected, 1);
}

TEST(ArcadePlay, WrongTapsCostHeartsAndTheFifthEndsTheGame) {
  Arcade g;
  g.startPlay();
  auto o = g.wrongTile();
  ASSERT_TRUE(o);
  long long score = g.state().score;
  g.tap(*o);
  EXPECT_EQ(g.heartsLost(), 1);
  EXPECT_EQ(g.sequence("heart1"), "xed");
  EXPECT_EQ(g.playsOf("mal1"), 1);
  EXPECT_EQ(g.state().score, score) << "a miss costs no points";
  EXPECT_TRUE(g.app.find("heartLoss"));
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Sprite>(o)->sequence(), "fehlTAP");
  EXPECT_TRUE(o->hasTouchListeners()) << "the tile stays in play";
  g.waitForTick();
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Sprite>(o)->sequence(), "normal");

  // Three misses on top of the first leave one heart, so the game can be seen still running before
  // the fifth miss ends it.
  g.missTimes(3);
  EXPECT_EQ(g.heartsLost(), 4);
  EXPECT_FALSE(g.state().gameOver);
  g.missTimes(1);
  EXPECT_TRUE(g.state().gameOver);
  EXPECT_FALSE(g.state().boardActive);
  EXPECT_FALSE(g.shown("hearts"));
  EXPECT_TRUE(g.textShown("G A M E  O V E R"));
  EXPECT_TRUE(g.textShown("T A P  T O  C O N T I N U E"));
  EXPECT_EQ(g.sequence("pauseButton"), "menu");
  int ticks = g.state().ticks;
  // Longer than two intervals at this pace, so a tick timer left running would show up in the
  // count.
  g.app.advance(3000);
  EXPECT_EQ(g.state().ticks, ticks) << "no more ticks after game over";
  EXPECT_TRUE(g.liveTiles().empty());
}

// The heart that swells away on a miss grows to six times a heart's size: its picture has the
// pixels for that, on a tablet and on a retina one, instead of an enlarged small frame.
TEST(ArcadePlay, TheLostHeartSwellsAwaySharp) {
  for (const char* device : {"ipad", "ipad-retina"}) {
    Arcade g(device);
    g.startPlay();
    auto o = g.wrongTile();
    ASSERT_TRUE(o);
    g.tap(*o);
    auto ghost = std::dynamic_pointer_cast<platform::Image>(g.app.find("heartLoss"));
    ASSERT_TRUE(ghost) << device;
    double widest = 0;
    // Steps frame by frame until the heart is removed, 60 frames at most, and keeps the largest
    // width seen on the way.
    for (int frame = 0; frame < 60 && !ghost->removed(); ++frame, g.app.frame())
      widest = std::max(widest, ghost->contentBounds().xMax - ghost->contentBounds().xMin);
    const double ppu = g.p().screen().pixelsPerUnit;
    std::string file = g.p().resources().pathOf(ghost->file);
    if (ppu >= 2) file.insert(file.rfind('.'), "@2x");
    auto header = platform::readImageHeader(file);
    ASSERT_TRUE(header) << file;
    // The width on screen is in content units: 100 units at 2 pixels per unit need a picture 200
    // pixels wide. The half pixel allows for rounding.
    EXPECT_GE(header->width + 0.5, widest * ppu) << device << ": " << file;
  }
}

TEST(ArcadePlay, AFlawlessMinuteEarnsSolaris) {
  struct Case {
    bool miss;
    bool earned;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    Arcade g;
    g.startPlay();
    ASSERT_TRUE(g.waitForTargets(1));
    g.tap(*g.plainTargets().front());
    if (c.miss) g.missTimes(1);
    // Moves the clock close to the minute, so two more seconds reach 60 without playing them all.
    // The single hit before it matters, as the idle game below shows.
    g.state().seconds = 58;
    g.app.advance(2000);
    EXPECT_EQ(std::count(g.achievements().begin(), g.achievements().end(), "solaris"), c.earned ? 1 : 0) << c.miss;
  }
  Arcade idle;  // no tap at all: no accuracy to speak of
  idle.startPlay();
  idle.state().seconds = 58;
  idle.app.advance(2000);
  EXPECT_EQ(std::count(idle.achievements().begin(), idle.achievements().end(), "solaris"), 0);
}
