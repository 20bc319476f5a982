// How an Arcade game ends, pauses and leaves, and what it records.
#include "modes/arcade/ArcadeFixture.h"

using namespace hexlume;

namespace {
// A game with one tile collected and the score set, ended by five wrong taps.
void playToGameOver(Arcade& g, long long score) {
  // A failed ASSERT in a void helper returns from the helper alone, so the calling test carries on
  // with a half-played game.
  g.startPlay();
  // The wait ends right after a tick, which leaves nearly a whole interval for the taps below
  // before the next tick drains ten points.
  ASSERT_TRUE(g.waitForTargets(1));
  g.tap(*g.plainTargets().front());
  // Set after the collecting tap, which adds points of its own, and before the misses, which cost
  // none, so the game ends on exactly this score.
  g.state().score = score;
  g.missTimes(5);
  ASSERT_TRUE(g.state().gameOver);
}
}  // namespace

TEST(ArcadeGameOver, RankBestShareAndTheReportsFollowASecondLater) {
  Arcade g;
  playToGameOver(g, 350);
  EXPECT_TRUE(g.shown("namePanel"));
  EXPECT_FALSE(g.shown("rankText"));
  // The game's tiles went into the stored counter at once.
  EXPECT_EQ(g.game->records.game["vars"][1].text(), "1");
  // The count has moved into the stored counter. Left standing here, it could be added to that
  // counter a second time.
  EXPECT_EQ(g.state().tilesCollected, 0);
  g.app.advance(1000);
  EXPECT_EQ(g.text("rankText"), "L A S T");  // 350 takes place 8 of the default table
  EXPECT_EQ(g.text("bestText"), "1000");
  EXPECT_TRUE(g.shown("bestLabel"));
  EXPECT_TRUE(g.shown("shareButton"));
  auto scores = g.app.gameService().callsOf("reportScore");
  // Fatal, because the lines below index the first report.
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].id, "com.korvani.lumHDArcade");
  EXPECT_EQ(scores[0].value, 350);
  // The table is a flat list of name and score pairs: place p has its name at index 2p - 2 and its
  // score at 2p - 1, so the score of place 8 is at 15.
  EXPECT_EQ(g.table()[15].text(), "350") << "in the table from the moment the game is over";
}

// A score of 1000 ties with the top entry of the default table and still gets place 1. Place 6 is
// shown as a number, while 450 already reads L A S T. The best shown is the higher of the new
// score and the table's 1000.
TEST(ArcadeGameOver, RankAndBestByScore) {
  struct Case {
    long long score;
    const char* rank;
    const char* best;
  } cases[] = {{5000, "R A N K  # 1", "5000"}, {1000, "R A N K  # 1", "1000"}, {500, "R A N K  # 6", "1000"},
               {450, "L A S T", "1000"}, {0, "L A S T", "1000"}};
  for (const auto& c : cases) {
    Arcade g;
    playToGameOver(g, c.score);
    g.app.advance(1000);
    EXPECT_EQ(g.text("rankText"), c.rank) << c.score;
    EXPECT_EQ(g.text("bestText"), c.best) << c.score;
  }
}

TEST(ArcadeGameOver, TapToContinueWaitsTwoAndAHalfSecondsThenRecords) {
  Arcade g;
  playToGameOver(g, 950);
  // The first touch comes 2000 ms after the end and is ignored; 600 ms more make 2600, just past
  // the lock of 2500.
  g.app.advance(2000);
  g.app.touch(512, 464);
  EXPECT_TRUE(g.state().gameOver) << "locked";
  g.app.advance(600);
  g.app.touch(512, 464);
  EXPECT_FALSE(g.state().gameOver);
  EXPECT_EQ(g.state().score, 0);
  EXPECT_EQ(g.heartsLost(), 0);
  EXPECT_TRUE(g.shown("hearts"));
  EXPECT_FALSE(g.shown("rankText"));
  EXPECT_FALSE(g.shown("namePanel"));
  EXPECT_TRUE(g.textShown("T A P  T H A T  C O L O R"));
  EXPECT_EQ(g.table()[2].text(), "PLAYER");  // place 2, right under the 1000
  EXPECT_EQ(g.table()[3].text(), "950");
  // Reads the saved file, so the tap must have written the record to disk and not just changed the
  // table in memory.
  EXPECT_NE(g.fileText().find("EMPTY,1000,PLAYER,950,EMPTY,900"), std::string::npos);
}

TEST(ArcadeGameOver, EachNewGameHasAnotherTargetColour) {
  Arcade g;
  // If the colour were drawn freely from six, eight rounds would all differ by luck with a chance
  // of (5/6)^8, about 0.23; repeating the draw makes a missing rule likely to show.
  for (int game = 0; game < 8; ++game) {
    int previous = g.state().targetColour;
    g.scene->startNewGame();
    EXPECT_NE(g.state().targetColour, previous) << game;
  }
}

TEST(ArcadeGameOver, TheMenuButtonLeavesOnceAndRecordsOnce) {
  Arcade g;
  playToGameOver(g, 720);
  g.app.advance(300);  // leaving before the final score display
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  // The menu button has already begun to leave when the back key arrives. This second request must
  // not enter the score again.
  g.app.key(platform::Key::back);
  g.app.advance(1000);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  int entries = 0;
  for (const auto& v : g.table()) entries += v.text() == "720";
  EXPECT_EQ(entries, 1);
  // The score display still ran and reported.
  ASSERT_EQ(g.app.gameService().callsOf("reportScore").size(), 1u);
  EXPECT_EQ(g.app.gameService().callsOf("reportScore")[0].value, 720);
}

TEST(ArcadeGameOver, TheBackKeyBeforeTheFirstTapRecordsNothingScoredAtPlaceTen) {
  Arcade g;
  g.app.key(platform::Key::back);
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  // Place 10 by the pair layout: the name at 18, the score at 19.
  EXPECT_EQ(g.table()[18].text(), "PLAYER");
  EXPECT_EQ(g.table()[19].text(), "0");
  EXPECT_NE(g.fileText().find("PLAYER,0"), std::string::npos);
  EXPECT_FALSE(g.p().audio().isChannelActive(SoundPlayer::kGameMusicChannel));
}

TEST(ArcadeGameOver, ShareOpensOverTheGameOverScreenAndTheMenuButtonWaits) {
  Arcade g;
  playToGameOver(g, 400);
  g.app.advance(1000);
  ASSERT_TRUE(g.tapNamed("shareZone"));
  EXPECT_TRUE(g.game->shareMenu.isOpen());
  EXPECT_EQ(g.sequence("shareButton"), "shareInv");
  // The result of this tap is not asserted, since the point is that the scene stays, whether or
  // not the zone can be reached.
  g.tapNamed("pauseZone");
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().currentName(), "arcadeGame") << "no leaving under the share menu";
  g.game->shareMenu.hide();
  g.app.advance(300);
  EXPECT_EQ(g.sequence("shareButton"), "share");
  EXPECT_TRUE(g.state().gameOver) << "closing the share menu is no retry";
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
}

TEST(ArcadeGameOver, AndroidShowsNoShareButton) {
  Arcade g("android");
  playToGameOver(g, 400);
  g.app.advance(1000);
  // Shows that the final score display has run, so the share button is absent and not merely late.
  EXPECT_TRUE(g.shown("rankText"));
  EXPECT_FALSE(g.shown("shareButton"));
  EXPECT_FALSE(g.tapNamed("shareZone"));
}

TEST(ArcadePause, PauseMenuAnswersContinueRetryAndMenu) {
  struct Case {
    const char* button;
    const char* expectedScene;
    bool scoreEntered;
  } cases[] = {{"continueButton", "arcadeGame", false}, {"retryButton", "arcadeGame", false},
               {"menuButton", "mainmenu", true}};
  for (const auto& c : cases) {
    Arcade g;
    g.startPlay();
    // 920 would take place 2, above the default 900, so index 3 of the table tells whether the
    // score was entered.
    g.state().score = 920;
    ASSERT_TRUE(g.tapNamed("pauseZone"));
    EXPECT_TRUE(g.state().paused) << c.button;
    EXPECT_TRUE(g.game->pauseMenu.isOpen());
    EXPECT_EQ(g.sequence("pauseButton"), "pauseInv");
    g.app.advance(600);
    EXPECT_TRUE(g.liveTiles().empty()) << "the board hides under the menu";
    int ticks = g.state().ticks;
    // The interval is 1188 ms after the first tick, so a running board would tick at least twice
    // in this time.
    g.app.advance(3000);
    EXPECT_EQ(g.state().ticks, ticks) << "the board stands while paused";
    ASSERT_TRUE(g.tapNamed(c.button)) << c.button;
    g.app.advance(1000);
    EXPECT_FALSE(g.state().paused) << c.button;
    EXPECT_EQ(g.p().scenes().currentName(), c.expectedScene) << c.button;
    EXPECT_EQ(g.table()[3].text() == "920", c.scoreEntered) << c.button;
    if (std::string(c.button) == "continueButton") {
      EXPECT_EQ(g.sequence("pauseButton"), "pause");
      EXPECT_EQ(g.liveTiles().size(), 16u);
      // Longer than one interval of 1188 ms, so a resumed board must have ticked.
      g.app.advance(1300);
      EXPECT_GT(g.state().ticks, ticks) << "the board runs again";
    }
    if (std::string(c.button) == "retryButton") {
      EXPECT_EQ(g.state().score, 0);
      EXPECT_TRUE(g.textShown("T A P  T H A T  C O L O R"));
    }
  }
}

TEST(ArcadePause, NoPauseWhileTheBoardIsBeingBuilt) {
  Arcade g;
  g.app.touch(512, 464);
  // 100 ms lies inside the 500 ms in which the board is built. The zone takes the tap below, but
  // the game must not pause.
  g.app.advance(100);
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  EXPECT_FALSE(g.state().paused);
  g.app.suspend();
  g.app.frame();
  EXPECT_FALSE(g.state().paused);
  g.app.resume();
  // Together with the time already spent this passes the 500 ms build, so the same suspend now has
  // to pause.
  g.app.advance(500);
  g.app.suspend();
  g.app.frame();
  EXPECT_TRUE(g.state().paused) << "once play runs, a suspend pauses";
  EXPECT_TRUE(g.game->pauseMenu.isOpen());
}

TEST(ArcadePause, TheBackKeyUnderThePauseMenuClosesItAndLeaves) {
  Arcade g;
  g.startPlay();
  g.state().score = 610;
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  g.app.advance(600);
  g.app.key(platform::Key::back);
  g.app.advance(1000);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  EXPECT_FALSE(g.game->pauseMenu.isOpen());
  // The flag is kept in the game object and outlives the scene; if it stayed set, the main menu
  // would start with an overlay marked as active.
  EXPECT_FALSE(g.game->flags.overlayIsActive);
  EXPECT_EQ(g.table()[8].text(), "PLAYER");  // place 5, above the 600
  EXPECT_EQ(g.table()[9].text(), "610");
}

TEST(ArcadePause, RetryAfterGameOverKeepsTheFinishedScore) {
  // A suspend on the game-over screen opens the pause menu; its retry must not drop the score.
  Arcade g;
  playToGameOver(g, 880);
  // Past both the score display at 1000 ms and the tap lock at 2500 ms, so the game-over screen is
  // fully settled before the suspend.
  g.app.advance(3000);
  g.app.suspend();
  g.app.frame();
  g.app.resume();
  ASSERT_TRUE(g.state().paused);
  g.app.advance(600);
  ASSERT_TRUE(g.tapNamed("retryButton"));
  g.app.advance(1000);
  EXPECT_FALSE(g.state().gameOver);
  EXPECT_EQ(g.table()[5].text(), "880");  // place 3
}
