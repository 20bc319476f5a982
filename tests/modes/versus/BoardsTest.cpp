// The two coupled boards: one colour beat for both, attacks on the mirror tile, wrong taps,
// catapults that send collected tiles back, the end of a level on tablets and phones.
#include "modes/versus/VersusFixture.h"

using hexlume::Tile;

namespace {
// The tint a blocked tile is expected to show in the tests below.
const Color255 kGrey{100, 100, 100};
}

TEST(VersusBoards, NoColourAndNoTapBeforeTheFirstBeatThenBothBoardsShowTheSameColours) {
  Versus g;
  g.ready();
  g.app.advance(1000);  // boards built, the first beat 250 ms away
  ASSERT_EQ(g.liveTiles(1).size(), 16u);
  for (int p = 1; p <= 2; ++p)
    for (auto& t : g.liveTiles(p)) EXPECT_EQ(Versus::tint(*t), (Color255{0, 0, 0})) << t->name;
  // The tile is still black at this point, so the tap must be dropped altogether: tile 7 keeps its
  // listeners, is not blocked as a wrong tap would block it, and player 1's wrong-tap sound stays
  // silent.
  g.tap(*g.tile(1, 7));
  g.app.frame();
  EXPECT_TRUE(g.tile(1, 7)->hasTouchListeners());
  EXPECT_FALSE(g.tileRecord(1, 7).isBlocked);
  EXPECT_EQ(g.playsOf("mal1"), 0);

  // 1000 + 260 = 1260 ms puts the clock 10 ms past the first beat at 1250. Each further step of
  // 1250 keeps that offset, so every round of the loop reads the tints just after a beat.
  g.app.advance(260);
  ASSERT_TRUE(g.state().boardActive);
  for (int beat = 0; beat < 4; ++beat) {
    for (int n = 1; n <= 16; ++n) {
      Color255 left = Versus::tint(*g.tile(1, n));
      EXPECT_EQ(left, Versus::tint(*g.tile(2, n))) << "tile " << n << " beat " << beat;
      EXPECT_NE(left, (Color255{0, 0, 0}));
    }
    g.app.advance(1250);
  }
}

TEST(VersusBoards, ACorrectTapCollectsAndBlocksTheMirrorTileForTwoBeats) {
  Versus g;
  g.startLevel();
  ASSERT_TRUE(g.collectOne(1));
  EXPECT_EQ(g.state().collected[1], 1);
  // collectOne reports only success, so the number of the collected tile is looked up in the
  // records; the mirror tile on the other board has the same number.
  int n = -1;
  for (int i = 1; i <= 16; ++i)
    if (g.tileRecord(1, i).isCollected) n = i;
  ASSERT_GT(n, 0);
  EXPECT_FALSE(g.tile(1, n)->hasTouchListeners());
  // Held as a reference, so the checks after later beats read the same tile's current state.
  Tile& mirror = g.tileRecord(2, n);
  EXPECT_TRUE(mirror.isBlocked);
  EXPECT_EQ(mirror.targetColour, 0);
  EXPECT_EQ(Versus::tint(*mirror.object), kGrey);
  EXPECT_DOUBLE_EQ(mirror.object->xScale, 0.33);
  EXPECT_EQ(g.app.findAll("p2BlockOverlay").size(), 2u);
  // The sum over all eight tones accepts whichever one the collected tile played.
  EXPECT_GE(g.playsOf("tone1") + g.playsOf("tone2") + g.playsOf("tone3") + g.playsOf("tone4") +
                g.playsOf("tone5") + g.playsOf("tone6") + g.playsOf("tone7") + g.playsOf("tone8"),
            1);

  // A blocked tile ignores every tap, whatever it shows.
  g.tap(*mirror.object);
  g.app.frame();
  EXPECT_EQ(g.state().collected[2], 0);
  EXPECT_EQ(g.playsOf("mal2"), 0);

  // 1300 ms leaves room for one beat of 1250 but not for two. That beat brings the counter down to
  // 0 with the block still on; the following one lifts the block.
  g.waitFor([&] { return mirror.blockCounter == 0; }, 1300);
  EXPECT_TRUE(mirror.isBlocked) << "the first beat only shrinks it";
  g.app.advance(1250);
  EXPECT_FALSE(mirror.isBlocked) << "the second beat gives it a colour again";
  EXPECT_NE(Versus::tint(*mirror.object), kGrey);
  EXPECT_TRUE(g.app.findAll("p2BlockOverlay").empty());
}

TEST(VersusBoards, ACollectedOrBlockedMirrorTileIsNotAttackedAgain) {
  Versus g;
  g.startLevel();
  // Player 2 takes a tile first, then player 1 the same number: nothing is left to block.
  ASSERT_TRUE(g.collectOne(2, false));
  int n = -1;
  for (int i = 1; i <= 16; ++i)
    if (g.tileRecord(2, i).isCollected) n = i;
  Tile& mine = g.tileRecord(1, n);
  ASSERT_TRUE(mine.isBlocked);
  // Wait until player 1's tile shows the target again, then take it.
  ASSERT_TRUE(g.waitFor([&] { return !mine.isBlocked && mine.targetColour == g.state().targetColour; }, 60000));
  // Tile n is now collected on board 2, so this correct tap finds nothing to attack. Player 2's
  // tile must stay collected and unblocked, and both counts end at 1.
  g.tap(*mine.object);
  g.app.frame();
  EXPECT_TRUE(mine.isCollected);
  EXPECT_TRUE(g.tileRecord(2, n).isCollected);
  EXPECT_FALSE(g.tileRecord(2, n).isBlocked);
  EXPECT_EQ(g.state().collected[1], 1);
  EXPECT_EQ(g.state().collected[2], 1);
}

TEST(VersusBoards, AWrongTapBlocksTheTappersOwnTileWithTheirSound) {
  struct Case {
    int player;
    const char* sound;
  };
  for (Case c : {Case{1, "mal1"}, Case{2, "mal2"}}) {
    Versus g;
    g.startLevel();
    auto wrong = g.tilesShowing(c.player, g.target(), false);
    ASSERT_FALSE(wrong.empty());
    const int n = Versus::number(*wrong.front());
    g.tap(*wrong.front());
    // Long enough for the tile to finish shrinking to 0.33, yet the check has to come before the
    // next beat, which would take blockCounter from 1 to 0.
    g.app.advance(520);
    Tile& t = g.tileRecord(c.player, n);
    EXPECT_TRUE(t.isBlocked);
    EXPECT_EQ(t.blockCounter, 1);
    EXPECT_EQ(Versus::tint(*t.object), kGrey);
    EXPECT_NEAR(t.object->xScale, 0.33, 1e-9);
    EXPECT_EQ(g.playsOf(c.sound), 1);
    EXPECT_EQ(g.state().collected[c.player], 0);
    // 3 - player is the opponent's number: 3 - 1 = 2 and 3 - 2 = 1.
    EXPECT_FALSE(g.tileRecord(3 - c.player, n).isBlocked) << "the opponent's tile plays on";
    EXPECT_EQ(g.app.findAll(g.id(c.player) + "BlockOverlay").size(), 2u);
  }
}

TEST(VersusBoards, TapsOutsideTheTapRadiusMissTheTile) {
  struct Case {
    const char* device;
    double radius;
  };
  for (Case c : {Case{"ipad", 50}, Case{"iphone-tall", 80}}) {
    Versus g(c.device);
    g.startLevel();
    auto targets = g.tilesShowing(1, g.target());
    ASSERT_FALSE(targets.empty());
    auto at = Versus::centre(*targets.front());
    // One unit beyond the radius has to miss and the later touch two units inside has to hit: 51
    // and 48 on the tablet, 81 and 78 on the phone. The miss must leave the tile untouched, or the
    // second touch could not collect it.
    g.app.touch(at.x, at.y + c.radius + 1);  // the boards lie across the screen: y runs along a row
    g.app.frame();
    EXPECT_EQ(g.state().collected[1], 0) << c.device;
    g.app.touch(at.x, at.y + c.radius - 2);
    g.app.frame();
    EXPECT_EQ(g.state().collected[1], 1) << c.device;
  }
}

// Both players hold tiles, so catapults come; the beat is walked one tick at a time.
struct Catapults : ::testing::Test {
  Versus g;
  // No catapult comes while a player holds no tile, so each player collects one first. The tests
  // start from a count of 1 : 1, and a fatal failure here keeps the test body from running.
  void SetUp() override {
    g.startLevel();
    ASSERT_TRUE(g.collectOne(1, false));
    ASSERT_TRUE(g.collectOne(2, false));
  }
  // Frames pass until a catapult lies on both boards.
  int waitForCatapult() {
    // Gives up after 30000 ms, which is 24 beats. Tile numbers start at 1, so callers check for a
    // result above 0 to rule out this -1.
    if (!g.waitFor([&] { return !g.catapults().empty(); }, 30000)) return -1;
    return g.catapults().front().tileNumber;
  }
};

TEST_F(Catapults, ComeInPairsAtOneTileNumberOnlyOnceBothPlayersHoldTiles) {
  for (int beat = 0; beat < 6; ++beat) {
    ASSERT_GT(waitForCatapult(), 0);
    // Indexed by player number, so slot 0 stays empty. Comparing the two lists also compares their
    // order.
    std::array<std::vector<int>, 3> on;
    for (auto& c : g.catapults()) on[c.fromPlayer].push_back(c.tileNumber);
    EXPECT_EQ(on[1], on[2]);
    for (int n : on[1]) {
      // 101 is the colour code of a tile with a catapult on it, outside the palette's codes, while
      // the tint is still that of the target colour.
      EXPECT_EQ(g.tileRecord(1, n).targetColour, 101);
      EXPECT_EQ(g.tileRecord(2, n).targetColour, 101);
      EXPECT_EQ(Versus::tint(*g.tileRecord(1, n).object), g.target());
    }
    g.app.advance(1250);
  }
}

TEST(VersusCatapults, NoneComeWhileAPlayerHoldsNoTile) {
  Versus g;
  g.startLevel();
  ASSERT_TRUE(g.collectOne(1, false));
  // Twenty beats make 25 seconds, nearly the 30 that the other tests allow for a catapult to turn
  // up.
  for (int beat = 0; beat < 20; ++beat) {
    EXPECT_TRUE(g.catapults().empty());
    g.app.advance(1250);
  }
}

TEST_F(Catapults, AFiredCatapultSendsOneOfTheOpponentsTilesBack) {
  int n = waitForCatapult();
  ASSERT_GT(n, 0);
  // Looked up before the tap, because firing clears isCollected on the tile that is sent back.
  int theirs = -1;
  for (int i = 1; i <= 16; ++i)
    if (g.tileRecord(2, i).isCollected) theirs = i;
  ASSERT_GT(theirs, 0);
  const int clears = g.playsOf("clearBoard");
  g.tap(*g.tileRecord(1, n).object);
  g.app.frame();
  // The catapult's own tile counts as collected, so player 1 goes from 1 to 2, while player 2
  // drops from 1 to 0.
  EXPECT_EQ(g.state().collected[1], 2);
  EXPECT_EQ(g.state().collected[2], 0);
  EXPECT_EQ(g.playsOf("clearBoard"), clears + 1);
  EXPECT_TRUE(g.shown("flyingTile"));
  EXPECT_TRUE(g.tileRecord(2, n).isBlocked) << "the catapult attacks like any correct tap";
  for (auto& c : g.catapults()) EXPECT_NE(c.tileNumber, n) << "both icons of the pair are gone";
  Tile& back = g.tileRecord(2, theirs);
  EXPECT_FALSE(back.isCollected);
  EXPECT_FALSE(back.object->hasTouchListeners()) << "not before it lands";

  // Past the end of the flight: only now may the returned tile be touched and take part in the
  // beat again.
  g.app.advance(720);
  EXPECT_FALSE(g.shown("flyingTile"));
  EXPECT_TRUE(back.object->hasTouchListeners());
  EXPECT_TRUE(back.isChanging);
  EXPECT_NEAR(back.object->alpha, 1, 1e-9);
  EXPECT_EQ(Versus::tint(*back.object), g.target());
  // It counts for its owner again once collected again.
  if (back.targetColour == g.state().targetColour) {
    g.tap(*back.object);
    g.app.frame();
    EXPECT_EQ(g.state().collected[2], 1);
  }
}

TEST(VersusCatapults, AgainstAnEmptyBoardTheCatapultStillBlocksButNothingFlies) {
  Versus g;
  g.startLevel();
  ASSERT_TRUE(g.collectOne(1, false));
  ASSERT_TRUE(g.collectOne(2, false));
  ASSERT_TRUE(g.waitFor([&] { return !g.catapults().empty(); }, 30000));
  // Player 2 lost their tile meanwhile: the state says so, the screen follows at the next beat.
  int theirs = -1;
  for (int i = 1; i <= 16; ++i)
    if (g.tileRecord(2, i).isCollected) theirs = i;
  // Flag and count are cleared together, so the state holds no collected tile for player 2 and the
  // catapult has nothing to send back.
  g.tileRecord(2, theirs).isCollected = false;
  g.state().collected[2] = 0;
  const int n = g.catapults().front().tileNumber;
  const int clears = g.playsOf("clearBoard");
  g.tap(*g.tileRecord(1, n).object);
  g.app.frame();
  EXPECT_FALSE(g.shown("flyingTile"));
  EXPECT_EQ(g.playsOf("clearBoard"), clears);
  EXPECT_TRUE(g.tileRecord(2, n).isBlocked);
  EXPECT_EQ(g.state().collected[2], 0);
}

TEST_F(Catapults, OneThatExpiresLeavesItsTilePlayingOn) {
  int n = waitForCatapult();
  ASSERT_GT(n, 0);
  // One beat passes without a tap. The tile must then be changing and touchable on both boards,
  // neither collected nor left without listeners.
  g.app.advance(1250);
  for (int p = 1; p <= 2; ++p) {
    Tile& t = g.tileRecord(p, n);
    EXPECT_TRUE(t.isChanging);
    EXPECT_FALSE(t.isCollected);
    EXPECT_TRUE(t.object->hasTouchListeners());
  }
}

TEST_F(Catapults, TheSecondPlayerToTakeAPairCollectsWithoutFiring) {
  int n = waitForCatapult();
  ASSERT_GT(n, 0);
  // Player 2 takes their half of the pair, and the attack blocks the mirror tile, which is the one
  // carrying player 1's half.
  g.tap(*g.tileRecord(2, n).object);
  g.app.frame();
  ASSERT_TRUE(g.tileRecord(1, n).isBlocked);
  EXPECT_EQ(g.state().collected[1], 0);
  // Player 1's catapult went with the block: the grey tile is no target at the next beat.
  g.app.advance(1250);
  Tile& mine = g.tileRecord(1, n);
  EXPECT_NE(mine.targetColour, g.state().targetColour);
  // Only one beat has passed since the block, which lasts two, so this tap is ignored and player
  // 1's count stays at 0.
  g.tap(*mine.object);
  g.app.frame();
  EXPECT_EQ(g.state().collected[1], 0);
  EXPECT_FALSE(mine.isCollected);
}

TEST(VersusBoards, WithBothPlayersOneTileAwayEveryChangingTileTakesTheTarget) {
  Versus g;
  g.startLevel();
  // Slot 0 is unused. Both counts are set by hand to 15, one short of the 16 tiles of a tablet
  // board, without collecting any tile; the next beat reads them when it hands out colours.
  g.state().collected = {0, 15, 15};
  g.app.advance(1250);
  for (int p = 1; p <= 2; ++p)
    for (int n = 1; n <= 16; ++n) {
      Tile& t = g.tileRecord(p, n);
      // Collected tiles and tiles still counting down a block are left out, as they take no new
      // colour at this beat.
      if (t.isChanging && t.blockCounter == 0) {
        // A catapult is as good as the target colour.
        EXPECT_TRUE(t.targetColour == g.state().targetColour || t.targetColour == 101) << p << "/" << n << ": " << t.targetColour;
      }
    }
}

TEST(VersusBoards, OnAPhoneTheEdgeTilesAreHiddenAndTenTilesWinTheLevel) {
  Versus g("iphone-tall");
  g.startLevel();
  EXPECT_EQ(g.state().tilesToWin, 10);
  // With these six hidden, the tiles 2 to 4, 7 to 10 and 13 to 15 remain: 3 + 4 + 3 = 10, the same
  // number that wins the level.
  for (int n : {1, 5, 6, 11, 12, 16}) {
    EXPECT_FALSE(g.tile(1, n)->isVisible);
    EXPECT_FALSE(g.tile(2, n)->isVisible);
  }
  EXPECT_EQ(g.liveTiles(1).size(), 10u);
  ASSERT_TRUE(g.winLevel(1));
  EXPECT_EQ(g.state().wins[1], 1);
  EXPECT_EQ(g.sequence("p1WinMark1"), "xed");
}
