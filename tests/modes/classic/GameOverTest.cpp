// How a Classic game ends, pauses and leaves, played as a player would.
#include <fstream>
#include <optional>

#include "common/PaletteChooserProbe.h"
#include "modes/classic/ClassicFixture.h"

using namespace hexlume;

namespace {

// Plays until the clock runs out: the level starts, one tile is taken, then time is short. A
// score, when given, is the game's as it ends.
void playToGameOver(Classic& g, std::optional<long long> score = {}) {
  g.startLevel();
  // The first tick may leave no tile in the target colour, and front() on an empty list would be
  // undefined.
  ASSERT_TRUE(g.waitForTargets(1));
  g.tap(*g.tilesShowing(g.target()).front());
  g.app.advance(700);  // the tile's points have counted in
  // Set only after the tap's points are in, because points still counting would be added on top
  // and the table tests need the exact figure.
  if (score) g.state().score = *score;
  // With 1 second left, the next tick takes the clock to 0 and ends the game.
  g.state().timeCounter = 1;
  g.waitForSecondTick();
  // A failed ASSERT here leaves only this helper; the calling test runs on and reports its own
  // failures as well.
  ASSERT_TRUE(g.state().gameOver);
}

// Reads the whole save file as the game left it on disk. A file that cannot be opened gives an
// empty string, so a search in it finds nothing.
std::string fileText(Classic& g) {
  std::ifstream in(std::string(g.p().documentsDir()) + "/game19.dat");
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(ClassicGameOver, RankBestAndShareFollowAndTheScoresGoOutInOrder) {
  Classic g;
  playToGameOver(g);
  long long score = g.state().score;
  EXPECT_TRUE(g.shown("namePanel"));
  EXPECT_FALSE(g.shown("rankText"));
  // The name panel is up as soon as the game ends, but the rank comes later, so the test looks
  // once before this wait and once after it.
  g.app.advance(800);
  EXPECT_TRUE(g.shown("rankText"));
  // 10 points beat none of the stored scores (1000 down to 100): the last place
  EXPECT_EQ(g.text("rankText"), "L A S T");
  EXPECT_EQ(g.text("bestText"), "1000");
  EXPECT_TRUE(g.shown("shareButton"));
  auto scores = g.app.gameService().callsOf("reportScore");
  ASSERT_EQ(scores.size(), 2u);
  // The calls are listed in the order they were made: the score goes out first, then the level
  // reached, which is 1 here.
  EXPECT_EQ(scores[0].id, "com.korvani.lumHD");
  EXPECT_EQ(scores[0].value, score);
  EXPECT_EQ(scores[1].id, "com.korvani.lumHDLevel");
  EXPECT_EQ(scores[1].value, 1);
  // the game's tiles went into the stored counter at once
  EXPECT_EQ(g.game->records.game["vars"][1].text(), "1");
}

TEST(ClassicGameOver, ABestScoreShowsAndIsTheTablesFirstFromTheEnd) {
  Classic g;
  playToGameOver(g, 5000);
  // The table alternates name and score from index 0, so place n has its name at 2n - 2 and its
  // score at 2n - 1. Index 1 is therefore the best score.
  EXPECT_EQ(g.table()[1].text(), "5000") << "the table holds the score from the moment the game is over";
  g.app.advance(800);
  EXPECT_EQ(g.text("rankText"), "R A N K  # 1");
  EXPECT_EQ(g.text("bestText"), "5000");
}

// The score keeps its left edge as it gains digits; at game over rank and best stand beside it,
// on the screen, and on a phone, where the board reaches up beside the score, the best goes on
// the score's line above the board instead of under the score.
TEST(ClassicGameOver, TheScoreGrowsRightwardsAndItsRankAndBestStandClearOfTheBoard) {
  for (const char* device : {"ipad", "iphone", "iphone-tall", "android"}) {
    SCOPED_TRACE(device);
    Classic g(device);
    // Measured while the score is still the single digit 0, as the reference for the check after
    // it has grown.
    const double left = g.app.find("scoreText")->contentBounds().xMin;
    playToGameOver(g);
    g.app.advance(800);
    // At least two digits are needed, or the left edge would be compared without the text having
    // grown.
    ASSERT_GE(g.score(), 10);
    const platform::Bounds score = g.app.find("scoreText")->contentBounds();
    EXPECT_NEAR(score.xMin, left, 1) << "the score moved as it grew";
    const platform::Bounds rank = g.app.find("rankText")->contentBounds();
    const platform::Bounds best = g.app.find("bestText")->contentBounds();
    const platform::Bounds label = g.app.find("bestLabel")->contentBounds();
    EXPECT_GE(rank.xMin, score.xMax + 9);
    EXPECT_GE(label.xMin, best.xMax + 9);
    const platform::ScreenMetrics& m = g.p().screen();
    // Only the left and top edges are compared with the visible area.
    for (const platform::Bounds& b : {score, rank, best, label}) {
      EXPECT_GE(b.xMin, m.minVisibleX);
      EXPECT_GE(b.yMin, m.minVisibleY);
    }
    // y grows downwards, so yMax is a text's lower edge and must not pass the board's top by more
    // than 1 unit.
    if (std::string(device) != "ipad") {
      const double boardTop = g.app.find("board")->contentBounds().yMin;
      EXPECT_LE(best.yMax, boardTop + 1);
      EXPECT_LE(label.yMax, boardTop + 1);
    }
  }
}

TEST(ClassicGameOver, TapToContinueWaitsTwoSecondsThenStartsANewGameWithTheScoreKept) {
  Classic g;
  playToGameOver(g, 950);
  g.app.advance(1000);
  g.app.touch(512, 464);
  EXPECT_TRUE(g.state().gameOver);
  // Together with the 1000 ms above this makes 2100 ms, just past the 2000 ms in which touches are
  // ignored.
  g.app.advance(1100);
  g.app.touch(512, 464);
  EXPECT_FALSE(g.state().gameOver);
  EXPECT_EQ(g.state().levelNumber, 1);
  EXPECT_EQ(g.state().timeCounter, 30);
  EXPECT_EQ(g.state().score, 0);
  EXPECT_EQ(g.table()[0].text(), "EMPTY");
  EXPECT_EQ(g.table()[2].text(), "PLAYER");  // place 2, right under the 1000
  EXPECT_EQ(g.table()[3].text(), "950");
  // The file keeps the same name and score order as the table, so this one string shows that 950
  // was saved and that 900 moved down to place 3.
  EXPECT_NE(fileText(g).find("EMPTY,1000,PLAYER,950,EMPTY,900"), std::string::npos);
  EXPECT_FALSE(g.shown("rankText"));
  EXPECT_FALSE(g.shown("namePanel"));
}

TEST(ClassicPause, PauseMenuAnswersContinueRetryAndMenu) {
  struct Case {
    const char* button;
    const char* expectedScene;
    // Only leaving for the menu enters the unfinished game's score; retry drops it and continue
    // plays on.
    bool scoreEntered;
  } cases[] = {{"continueButton", "game", false}, {"retryButton", "game", false}, {"menuButton", "mainmenu", true}};
  for (const auto& c : cases) {
    Classic g;
    g.startLevel();
    ASSERT_TRUE(g.waitForTargets(1));
    g.tap(*g.tilesShowing(g.target()).front());
    // 920 falls between the stored 1000 and 900, so if it is entered it takes place 2, which is
    // index 3 of the table.
    g.state().score = 920;
    ASSERT_TRUE(g.tapNamed("pauseZone"));
    EXPECT_TRUE(g.state().paused) << c.button;
    EXPECT_TRUE(g.game->pauseMenu.isOpen());
    g.app.advance(600);
    int second = g.state().levelSeconds;
    // Two seconds would bring about two ticks if the clock were still running.
    g.app.advance(2000);
    EXPECT_EQ(g.state().levelSeconds, second) << "the clock stands while paused";
    ASSERT_TRUE(g.tapNamed(c.button)) << c.button;
    g.app.advance(1000);
    EXPECT_FALSE(g.state().paused) << c.button;
    EXPECT_EQ(g.p().scenes().currentName(), c.expectedScene) << c.button;
    bool entered = g.table()[3].text() == "920";
    EXPECT_EQ(entered, c.scoreEntered) << c.button;
    if (std::string(c.button) == "continueButton") {
      EXPECT_EQ(g.state().score, 920);
      // Slightly more than a second, so at least one tick falls inside the wait.
      g.app.advance(1100);
      EXPECT_GT(g.state().levelSeconds, second) << "the clock runs again";
    }
    if (std::string(c.button) == "retryButton") {
      EXPECT_EQ(g.state().score, 0);
    }
  }
}

TEST(ClassicPause, RetryDropsThePointsStillCountingIn) {
  // Four fingers under double points: the last one's 8 steps of 80 points take 800 ms, longer
  // than opening the pause menu and choosing retry. The new game starts at 0 all the same.
  Classic g;
  g.startLevel();
  g.scene->startPowerup(4, 3);
  ASSERT_TRUE(g.waitForTargets(4));
  auto targets = g.tilesShowing(g.target());
  std::vector<platform::Point> fingers;
  for (int i = 0; i < 4; ++i) fingers.push_back(Classic::centre(*targets[i]));
  // Taken before the touches, so the 750 ms limit below covers the whole way to the new game. If
  // retry came after the 800 ms of counting, no points would be left to drop and the test would
  // prove nothing.
  double tapped = g.app.now();
  g.app.touches(fingers);
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  g.app.advance(600);  // the pause menu has slid in
  ASSERT_TRUE(g.tapNamed("retryButton"));
  ASSERT_TRUE(g.waitFor([&] { return !g.state().paused; }, 500));
  // The four taps had raised the hits, so 0 shows that the counters were reset, not merely that
  // the pause ended.
  ASSERT_EQ(g.state().hits, 0) << "the new game has begun";
  ASSERT_LT(g.app.now() - tapped, 750) << "before the last points came in";
  // Runs well past the end of the old count, so that any step still alive would show in the score.
  g.app.advance(1000);
  EXPECT_EQ(g.text("scoreText"), "0");
  EXPECT_EQ(g.state().score, 0);
}

TEST(ClassicPause, PausingIsRefusedWhileALevelStarts) {
  Classic g;
  g.app.touch(512, 464);  // the board builds; its timers start 500 ms later
  // Makes sure the tap below really falls inside the locked stretch.
  ASSERT_TRUE(g.state().levelStartLock);
  // The result is not checked; what matters is that the game is neither paused nor covered by the
  // menu afterwards.
  g.tapNamed("pauseZone");
  EXPECT_FALSE(g.state().paused);
  EXPECT_FALSE(g.game->pauseMenu.isOpen());
}

TEST(ClassicPause, SuspendPausesAndResumeLeavesThePauseMenuOpen) {
  Classic g;
  g.startLevel();
  g.app.suspend();
  EXPECT_TRUE(g.state().paused);
  EXPECT_TRUE(g.game->pauseMenu.isOpen());
  g.app.suspend();  // already paused: only the sound pauses again
  // Coming back does not unpause: the player has to choose from the menu.
  g.app.resume();
  g.app.advance(500);
  EXPECT_TRUE(g.state().paused);
  EXPECT_TRUE(g.game->pauseMenu.isOpen());
}

TEST(ClassicPause, SuspendAtGameOverThenRetryRecordsTheFinishedScore) {
  Classic g;
  playToGameOver(g, 990);
  g.app.suspend();
  g.app.resume();
  g.app.advance(600);  // the pause menu has slid in
  ASSERT_TRUE(g.state().paused);
  auto pause = std::dynamic_pointer_cast<platform::Sprite>(g.app.find("pauseButton"));
  // At game over the pause button shows its menu picture, even with the pause menu open.
  EXPECT_EQ(pause->sequence(), "menu");
  ASSERT_TRUE(g.tapNamed("retryButton"));
  g.app.advance(600);
  EXPECT_FALSE(g.state().gameOver);
  EXPECT_EQ(g.table()[3].text(), "990") << "a finished game keeps its score, as continuing would";
  // 900 in place 3 shows that 990 was entered once; a second entry would stand here and push 900
  // further down.
  EXPECT_EQ(g.table()[5].text(), "900");
}

TEST(ClassicLeave, BackKeyDuringALevelStartLeavesNoTimerRunning) {
  Classic g;
  g.app.touch(512, 464);
  g.state().score = 0;
  g.app.key(platform::Key::back);
  // Passes the 500 ms mark at which the level's timers would have started, so a start left pending
  // would have fired by now.
  g.app.advance(700);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  EXPECT_EQ(g.table()[18].text(), "PLAYER") << "a score of 0 still enters the table, last";
  // Index 19 is the score of place 10, so the 0 has pushed out the stored 100.
  EXPECT_EQ(g.table()[19].text(), "0");
  int seconds = g.state().levelSeconds, level = g.state().levelNumber;
  g.app.advance(5000);
  EXPECT_EQ(g.state().levelSeconds, seconds);
  EXPECT_EQ(g.state().levelNumber, level);
  EXPECT_FALSE(g.state().boardActive);
}

TEST(ClassicLeave, TheMenuButtonAfterGameOverLeavesWithTheScore) {
  Classic g;
  playToGameOver(g, 930);
  g.app.advance(900);
  // After game over the pause zone leads straight to the main menu instead of pausing.
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  g.app.advance(700);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  EXPECT_EQ(g.table()[3].text(), "930");
  // Passes if channel 1 is silent or its volume is at most 0.5.
  EXPECT_FALSE(g.p().audio().isChannelActive(1) && g.p().audio().getVolume(1) > 0.5);
}

TEST(ClassicLeave, ComingBackAfterLeavingAtGameOverShowsNoOldRank) {
  Classic g;
  playToGameOver(g);
  g.app.advance(900);
  ASSERT_TRUE(g.shown("rankText"));
  ASSERT_TRUE(g.tapNamed("pauseZone"));
  g.app.advance(1000);
  ASSERT_EQ(g.p().scenes().currentName(), "mainmenu");
  g.p().scenes().gotoScene("game", platform::SceneEffect::slideDown);
  // One frame only, so the names are checked while the scene is still sliding in, when leftovers
  // from the last game would be seen.
  g.app.frame();  // sliding in
  for (const char* name : {"rankText", "bestText", "bestLabel", "gameOverText", "slowOverlay1"})
    EXPECT_FALSE(g.shown(name)) << name;
}

TEST(ClassicShare, ShareMenuAtGameOverKeepsTheMenuButton) {
  Classic g;
  playToGameOver(g);
  g.app.advance(800);
  ASSERT_TRUE(g.tapNamed("shareZone"));
  EXPECT_TRUE(g.game->shareMenu.isOpen());
  auto share = std::dynamic_pointer_cast<platform::Sprite>(g.app.find("shareButton"));
  EXPECT_EQ(share->sequence(), "shareInv");
  g.game->shareMenu.hide();
  g.app.advance(300);
  auto pause = std::dynamic_pointer_cast<platform::Sprite>(g.app.find("pauseButton"));
  // Closing the share menu restores the share picture but must leave this button on menu, since
  // the game is still over.
  EXPECT_EQ(pause->sequence(), "menu");
  EXPECT_EQ(share->sequence(), "share");
  EXPECT_TRUE(g.state().gameOver);
}

TEST(ClassicShare, NoShareButtonOnAndroid) {
  Classic g("android");
  playToGameOver(g);
  g.app.advance(800);
  // The rank is up, so the game over display has come in and the missing share button is not just
  // late.
  EXPECT_TRUE(g.shown("rankText"));
  EXPECT_FALSE(g.shown("shareButton"));
}

TEST(ClassicPalette, APaletteChosenMeanwhilePlaysFromTheNextGame) {
  Classic g;
  // Chosen after the scene was entered, when the game had already taken palette 1.
  hexlume::PaletteChooserProbe::choose(g.game->palette, 2);
  g.startLevel();
  // Reads the target colour at each call, so the same check serves both games.
  auto inPalette = [&](int p) {
    auto colours = hexlume::PaletteChooserProbe::colorTable(g.game->palette, p);
    Color255 t = g.target();
    return std::any_of(colours.begin(), colours.end(), [&](const Rgb& c) { return Color255{c[0], c[1], c[2]} == t; });
  };
  EXPECT_TRUE(inPalette(1)) << "the game in play keeps its colours";
  g.state().timeCounter = 1;
  g.waitForSecondTick();
  g.app.advance(2100);
  g.app.touch(512, 464);  // the next game
  // The colour is read from the level frame, so the new level has to be started before the check.
  g.startLevel();
  EXPECT_TRUE(inPalette(2));
}
