// The match around the boards: ready, set, go; levels won; three wins and the celebration;
// restart; pausing per player; leaving for the menu and the background image.
#include "modes/versus/VersusFixture.h"

TEST(VersusMatch, ReadySetGoWaitsForBothPlayersAndTheColourToShow) {
  Versus g;
  EXPECT_EQ(g.text("p1Prompt"), "T A P  T O  S T A R T");
  EXPECT_TRUE(g.shown("p2Prompt"));
  // The start zones answer only once the target hexagons have grown.
  g.app.advance(500);
  // Too early: the touch is ignored and the label still says ready. The same touch counts after
  // another 520 ms.
  g.tapNamed("p1StartZone");
  g.app.frame();
  EXPECT_EQ(g.text("p1ReadyLabel"), "R E A D Y");
  g.app.advance(520);
  g.tapNamed("p1StartZone");
  g.app.frame();
  EXPECT_EQ(g.text("p1ReadyLabel"), "S E T");
  EXPECT_FALSE(g.shown("p1Prompt"));
  EXPECT_EQ(g.playsOf("tone1"), 1);
  g.app.advance(2000);
  EXPECT_FALSE(g.state().levelStartLock) << "one player alone starts nothing";
  EXPECT_EQ(g.playsOf("newColor"), 0);
  g.tapNamed("p2StartZone");
  // 480 and then 40 ms bracket the 500 ms delay: nothing may sound at 480, and the new colour must
  // have sounded once by 520.
  g.app.advance(480);
  EXPECT_EQ(g.playsOf("newColor"), 0);
  g.app.advance(40);
  EXPECT_EQ(g.playsOf("newColor"), 1) << "500 ms after the later touch";
  EXPECT_TRUE(g.state().levelStartLock);
  EXPECT_TRUE(g.shown("goText"));
  // The start lock is set from here until the first beat, and only that beat makes the boards
  // active.
  EXPECT_FALSE(g.state().boardActive);
}

TEST(VersusMatch, EachLevelBringsANewTargetColourAndTheRightPrompt) {
  Versus g;
  g.startLevel();
  // Target colours count from 1 but the palette array from 0, hence the - 1.
  hexlume::Rgb first = hexlume::VersusGame::kPalette[g.state().targetColour - 1];
  EXPECT_EQ(g.target(), (Color255{first[0], first[1], first[2]}));
  int colour = g.state().targetColour;
  ASSERT_TRUE(g.winLevel(2));
  EXPECT_EQ(g.state().wins[2], 1);
  EXPECT_EQ(g.sequence("p2WinMark1"), "xed");
  EXPECT_EQ(g.sequence("p1WinMark1"), "leer");
  EXPECT_EQ(g.text("p1Prompt"), "T A P  T O  C O N T I N U E");
  EXPECT_NE(g.state().targetColour, colour);
  EXPECT_EQ(g.state().collected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_TRUE(g.liveTiles(1).empty()) << "the boards go at once";
  // Player 2 already leads 0 : 1. The winners 1, 2, 1, 2 take the score to 1 : 1, 1 : 2, 2 : 2 and
  // then a third win for player 2, so the fourth round ends the match.
  for (int level = 0; level < 4; ++level) {
    colour = g.state().targetColour;
    g.startLevel();
    ASSERT_TRUE(g.winLevel(level % 2 == 0 ? 1 : 2));
    // A finished match leaves the loop before the colour check, which applies only between levels
    // of one match.
    if (g.state().matchOver) break;
    EXPECT_NE(g.state().targetColour, colour);
  }
}

// A match played to its end: the loser wins levels 1 and 3, the winner levels 2 and 4, the
// fifth level decides.
void playMatch(Versus& g, int winner) {
  // The ASSERT macros need a void function, and a failure leaves only playMatch; the calling test
  // carries on with the match unfinished.
  const int loser = 3 - winner;
  for (int w : {loser, winner, loser, winner}) {
    g.startLevel();
    ASSERT_TRUE(g.winLevel(w));
    ASSERT_FALSE(g.state().matchOver) << "2 : 2 goes on to a fifth level";
  }
  g.startLevel();
  ASSERT_TRUE(g.winLevel(winner));
}

TEST(VersusMatch, TheThirdWinEndsTheMatchWithTheWinnersCelebration) {
  struct Case {
    int winner;
    // The celebration moves to the winner's half, while both result texts shift by 40 when player
    // 2 wins: 352 - 40 = 312 and 712 - 40 = 672.
    double celebrationX, result1X, result2X;
  };
  for (Case c : {Case{1, 259, 352, 712}, Case{2, 765, 312, 672}}) {
    Versus g;
    playMatch(g, c.winner);
    const std::string w = g.id(c.winner), l = g.id(3 - c.winner);
    EXPECT_TRUE(g.state().matchOver);
    // The win counts are cleared as soon as the match ends, yet the marks keep showing the final
    // score, so the marks are checked by their sequences and not against the state.
    EXPECT_EQ(g.state().wins, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(g.text("p1Prompt"), "T A P  T O  R E S T A R T");
    EXPECT_EQ(g.sequence("p1PauseButton"), "menu");
    EXPECT_EQ(g.sequence("p2PauseButton"), "menu");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g.sequence(w + "WinMark" + std::to_string(k)), "xed");
    EXPECT_EQ(g.sequence(l + "WinMark3"), "leer");
    EXPECT_EQ(g.playsOf("versusWin"), 1);
    g.app.advance(600);
    EXPECT_TRUE(g.shown("celebration"));
    EXPECT_DOUBLE_EQ(g.app.find("celebration")->x, c.celebrationX) << "in the winner's half";
    EXPECT_EQ(g.text(w + "ResultLine1"), "Y O U");
    EXPECT_EQ(g.text(w + "ResultLine2"), "W I N");
    EXPECT_EQ(g.text(l + "ResultLine2"), "Y O U  L O S E");
    EXPECT_EQ(Versus::tint(*g.app.find(w + "ResultLine2")), (Color255{255, 255, 255}));
    EXPECT_TRUE(g.shown("p1Result") && g.shown("p2Result"));
    EXPECT_DOUBLE_EQ(g.app.find("p1Result")->x, c.result1X);
    EXPECT_DOUBLE_EQ(g.app.find("p2Result")->x, c.result2X);
    EXPECT_TRUE(g.liveTiles(1).empty());
  }
}

TEST(VersusMatch, ARestartWaitsTwoSecondsThenStartsANewMatchAtNilNil) {
  Versus g;
  playMatch(g, 1);
  // The lock lasts 2000 ms: the touch at 1500 is ignored and the one at about 2100 is accepted. A
  // single player's touch is enough to restart, whereas a level waits for both.
  g.app.advance(1500);
  g.tapNamed("p2StartZone");
  g.app.frame();
  EXPECT_TRUE(g.state().matchOver) << "ignored inside the restart lock";
  g.app.advance(600);
  g.tapNamed("p2StartZone");
  g.app.frame();
  EXPECT_FALSE(g.state().matchOver);
  EXPECT_EQ(g.text("p1Prompt"), "T A P  T O  S T A R T");
  EXPECT_FALSE(g.shown("p1Result"));
  for (int p = 1; p <= 2; ++p)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g.sequence(g.id(p) + "WinMark" + std::to_string(k)), "leer");
  EXPECT_EQ(g.sequence("p1PauseButton"), "pause");
  g.app.advance(600);  // the cubes shrink one after another
  EXPECT_FALSE(g.shown("celebration"));
  g.startLevel();
  EXPECT_TRUE(g.state().boardActive);
}

TEST(VersusPause, APauseTouchOpensTheMenuTurnedToThatPlayer) {
  for (int side : {1, 2}) {
    Versus g;
    g.startLevel();
    g.app.advance(300);
    std::vector<Color255> before;
    // Stored from index 0, so tile n is compared with before[n - 1].
    for (int n = 1; n <= 16; ++n) before.push_back(Versus::tint(*g.tile(1, n)));
    ASSERT_TRUE(g.tapNamed(g.id(side) + "PauseZone"));
    g.app.frame();
    EXPECT_TRUE(g.game->pauseMenu.isOpen());
    EXPECT_EQ(g.game->pauseMenu.side(), side);
    EXPECT_TRUE(g.state().paused);
    EXPECT_FALSE(g.shown("p1PauseButton"));
    // More than two beats of 1250 ms, so a beat still running behind the menu would show up as
    // changed tints.
    g.app.advance(3000);
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(Versus::tint(*g.tile(1, n)), before[n - 1]) << "the beat stands still";
    EXPECT_NEAR(g.tile(1, 8)->alpha, 0, 1e-9) << "the boards hide";
    // Touching the other player's board does nothing meanwhile.
    ASSERT_TRUE(g.tapNamed("continueButton"));
    g.app.advance(600);  // the menu has slid away: the match runs again
    EXPECT_FALSE(g.state().paused);
    EXPECT_TRUE(g.shown("p1PauseButton"));
    EXPECT_EQ(g.sequence("p2PauseButton"), "pause");
    EXPECT_NEAR(g.tile(1, 8)->alpha, 1, 1e-9);
    // Longer than one full beat, so a beat falls within this time however much of the interval was
    // left when the pause began.
    g.app.advance(1300);
    bool changed = false;
    // One changed tile is enough to prove a beat; the test does not ask for a new colour on every
    // tile.
    for (int n = 1; n <= 16; ++n) changed |= Versus::tint(*g.tile(1, n)) != before[n - 1];
    EXPECT_TRUE(changed) << "the beat goes on";
  }
}

TEST(VersusPause, IsRefusedBetweenGoAndTheFirstBeat) {
  Versus g;
  g.ready();
  EXPECT_TRUE(g.state().levelStartLock);
  ASSERT_TRUE(g.tapNamed("p1PauseZone"));
  g.app.frame();
  EXPECT_FALSE(g.game->pauseMenu.isOpen());
  // Going to the background must respect the same lock as the pause button, so the menu stays
  // closed here too.
  g.app.suspend();
  g.app.frame();
  EXPECT_FALSE(g.game->pauseMenu.isOpen());
  g.app.resume();
  // Takes the clock past the first beat, 1250 ms after go, which releases the start lock.
  g.app.advance(1300);
  EXPECT_FALSE(g.state().levelStartLock);
  g.app.suspend();
  g.app.frame();
  EXPECT_TRUE(g.game->pauseMenu.isOpen()) << "going to the background pauses once the level plays";
  // No player asked for this pause, so the menu turns to player 1.
  EXPECT_EQ(g.game->pauseMenu.side(), 1);
}

TEST(VersusPause, RetryStartsANewMatchAndMenuLeaves) {
  Versus g;
  g.startLevel();
  // Gives the retry a win to clear: if only the level were started again, wins[1] would stay at 1.
  ASSERT_TRUE(g.winLevel(1));
  g.startLevel();
  ASSERT_TRUE(g.tapNamed("p2PauseZone"));
  // Lets the menu finish sliding in before its button is touched.
  g.app.advance(600);
  ASSERT_TRUE(g.tapNamed("retryButton"));
  g.app.advance(100);
  EXPECT_EQ(g.state().wins[1], 0) << "a new match, not a new level";
  EXPECT_EQ(g.sequence("p1WinMark1"), "leer");
  EXPECT_EQ(g.text("p2Prompt"), "T A P  T O  S T A R T");

  // The new match has to be playable after a retry; it is then paused once more to try the way out
  // through the menu button.
  g.startLevel();
  ASSERT_TRUE(g.tapNamed("p1PauseZone"));
  g.app.advance(600);
  ASSERT_TRUE(g.tapNamed("menuButton"));
  g.app.advance(100);
  EXPECT_TRUE(g.game->waitingOverlay.isShown());
  g.app.advance(1000);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
}

TEST(VersusLeaving, TheBackKeyOrTheMenuButtonLeaveForTheMenuWithTheWaitingOverlay) {
  enum class Way { backMidLevel, backWhilePaused, menuButtonAfterMatch };
  for (Way way : {Way::backMidLevel, Way::backWhilePaused, Way::menuButtonAfterMatch}) {
    SCOPED_TRACE(int(way));
    Versus g;
    if (way == Way::menuButtonAfterMatch) {
      playMatch(g, 2);
      // After a match the pause button shows its menu sequence, and the same zone leaves at once
      // instead of opening the pause menu.
      ASSERT_TRUE(g.tapNamed("p1PauseZone"));
    } else {
      g.startLevel();
      ASSERT_TRUE(g.collectOne(1));
      if (way == Way::backWhilePaused) {
        ASSERT_TRUE(g.tapNamed("p1PauseZone"));
        g.app.advance(600);
      }
      g.app.key(platform::Key::back);
    }
    g.app.frame();
    EXPECT_TRUE(g.game->waitingOverlay.isShown());
    EXPECT_FALSE(g.game->pauseMenu.isOpen());
    EXPECT_TRUE(g.liveTiles(1).empty());
    // The boards are cleared straight away, but the scene itself stays current until the change
    // begins.
    EXPECT_EQ(g.p().scenes().currentName(), "mpGame");
    // 450 ms is still inside the 500 ms wait, and the 70 ms further down carry the clock past it
    // to 520.
    g.app.advance(450);
    EXPECT_TRUE(g.p().scenes().isChanging()) << "decided at once: no second change can join it";
    EXPECT_EQ(g.p().scenes().currentName(), "mpGame");
    g.app.advance(70);
    EXPECT_EQ(g.p().scenes().currentName(), "mainmenu") << "the slide begins 500 ms after leaving";
    auto menuView = g.p().scenes().find("mainmenu")->view;
    EXPECT_LT(menuView->x, 0) << "the menu comes in from the left: a slide to the right";
    g.app.advance(600);
    EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
    EXPECT_FALSE(g.game->waitingOverlay.isShown());
    EXPECT_FALSE(g.state().boardActive);
    // This sound's play count serves as the sign of a match still running: in the 5000 ms that
    // follow, four beats would fall.
    const int beats = g.playsOf("aufbauOst");
    g.app.advance(5000);
    EXPECT_EQ(g.playsOf("aufbauOst"), beats) << "nothing of the match runs on behind the menu";
  }
}

TEST(VersusLeaving, TheBackgroundImageIsSwappedWhileTheSceneIsShown) {
  Versus g;
  auto back = g.p().backLayer();
  auto image = std::dynamic_pointer_cast<platform::Image>(g.app.find("mmScreen"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->file, "img/bgVS.jpg");
  // The order in the back layer matters: the plain colour is child 0 and the image lies above it
  // as child 1. The swap has to put the new image in the same place, both on entering and on
  // leaving.
  EXPECT_EQ(back->child(0)->name, "bgColor");
  EXPECT_EQ(back->child(1)->name, "mmScreen");
  EXPECT_EQ(g.app.findAll("mmScreen").size(), 1u);
  g.app.key(platform::Key::back);
  // Covers the 500 ms wait and the slide to the menu.
  g.app.advance(1200);
  image = std::dynamic_pointer_cast<platform::Image>(g.app.find("mmScreen"));
  EXPECT_EQ(image->file, "img/bg.jpg");
  EXPECT_EQ(back->child(0)->name, "bgColor");
  EXPECT_EQ(back->child(1)->name, "mmScreen");
  // The menu's own image object comes back into the layer, not a second one loaded from the same
  // file.
  EXPECT_EQ(image, g.game->menuBackground);

  // And again on the way back in: a fresh match at 0 : 0.
  g.app.advance(2000);
  g.openFromMenu();
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Image>(g.app.find("mmScreen"))->file, "img/bgVS.jpg");
  EXPECT_EQ(g.text("p1Prompt"), "T A P  T O  S T A R T");
  g.startLevel();
  EXPECT_TRUE(g.state().boardActive);
}
