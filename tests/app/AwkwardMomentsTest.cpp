// Touching at an awkward moment, played as a player plays: nothing stays stuck over a screen,
// nothing is counted twice, and the game holds while it is paused. One table of paths per rule,
// over the screens where the rule applies.
#include <gtest/gtest.h>

#include <functional>

#include "app/PlayerPathsFixture.h"
#include "modes/arcade/ArcadeFixture.h"
#include "modes/classic/ClassicFixture.h"
#include "modes/versus/VersusFixture.h"

namespace {

using platform::Key;
using platform::Point;

struct Path {
  const char* what;
  std::function<void()> play;
};

void runAll(const std::vector<Path>& paths) {
  for (const Path& path : paths) {
    SCOPED_TRACE(path.what);
    path.play();
  }
}

Point centreOf(PlayedGame& g, const std::string& name) {
  std::shared_ptr<platform::DisplayObject> o;
  for (auto& candidate : g.app.findAll(name))
    if (candidate->receivesTouches()) o = candidate;
  EXPECT_TRUE(o) << name << " cannot be touched";
  return o ? PlayedGame::centre(*o) : Point{-1000, -1000};
}

// The clock runs out with nothing collected: the game is over as a player sees it.
void classicRunsOut(Classic& g) {
  g.app.touch(512, 464);
  ASSERT_TRUE(g.waitFor([&] { return g.shown("gameOverText"); }, 32000));
}
// Five wrong taps.
void arcadeGoesWrong(Arcade& g) {
  g.startPlay();
  g.missTimes(5);
  ASSERT_TRUE(g.shown("gameOverText"));
}

// A Classic game whose clock ran out or an Arcade game lost, on DEVICE; with emptyTables every
// table starts with zeros, so that the player's score takes a place.
std::shared_ptr<PlayedGame> endedGame(bool arcade, bool emptyTables, const char* device = "ipad") {
  if (arcade) {
    auto a = std::make_shared<Arcade>(device);
    if (emptyTables) paths::zeroTables(*a);
    arcadeGoesWrong(*a);
    return a;
  }
  auto k = std::make_shared<Classic>(device);
  if (emptyTables) paths::zeroTables(*k);
  classicRunsOut(*k);
  return k;
}

// Opens the name entry from the game-over screen's panel and types without finishing.
void typeAName(PlayedGame& g) {
  g.app.advance(2600);
  ASSERT_TRUE(g.tapNamed("nameButton"));
  g.app.frame();
  ASSERT_TRUE(g.shown("nameField"));
  g.p().queueText("zed");
  g.app.frame();
}

}  // namespace

// Rule: a modal thing takes every touch meant for what lies below it, from the frame of the
// touch that opens it (later fingers of that frame included) until it has gone, fade-out too.
TEST(AwkwardMoments, AModalThingTakesEveryTouchMeantForWhatLiesBelowUntilItHasGone) {
  runAll({
      {"Classic: the pause touch and a finger on a target tile in one frame",
       [] {
         Classic g;
         g.startLevel();
         ASSERT_TRUE(g.waitForTargets(1));
         auto tile = g.tilesShowing(g.target()).front();
         const long score = g.score();
         g.app.touches({centreOf(g, "pauseZone"), PlayedGame::centre(*tile)});
         g.app.advance(100);
         EXPECT_TRUE(g.shown("pauseMenu"));
         EXPECT_EQ(g.score(), score) << "the tile scored under the pause menu";
       }},
      {"Arcade: the pause touch, then two wrong taps in the same frame and one four frames on",
       [] {
         Arcade g;
         g.startPlay();
         auto first = g.wrongTile();
         ASSERT_TRUE(first);
         g.app.touches({centreOf(g, "pauseZone"), PlayedGame::centre(*first), PlayedGame::centre(*first)});
         for (int f = 0; f < 4; ++f) g.app.frame();
         g.tap(*first);
         g.app.advance(100);
         EXPECT_TRUE(g.shown("pauseMenu"));
         EXPECT_EQ(g.heartsLost(), 0) << "wrong taps cost hearts under the pause menu";
       }},
      {"Classic: the pause menu sliding away after C O N T I N U E",
       [] {
         Classic g;
         g.startLevel();
         ASSERT_TRUE(g.tapNamed("pauseZone"));
         g.app.advance(600);
         ASSERT_TRUE(g.tapNamed("continueButton"));
         g.app.frame();
         g.app.frame();
         auto tiles = g.liveTiles();
         ASSERT_FALSE(tiles.empty());
         const long score = g.score();
         const int clock = g.clock();
         std::vector<Point> fingers;
         for (auto& tile : tiles) fingers.push_back(PlayedGame::centre(*tile));
         g.app.touches(fingers);  // right or wrong, none may count yet
         g.app.advance(50);
         EXPECT_EQ(g.score(), score);
         EXPECT_EQ(g.clock(), clock) << "a wrong tap cost time through the closing menu";
         g.app.advance(500);
         ASSERT_TRUE(g.waitForTargets(1));
         g.tap(*g.tilesShowing(g.target()).front());
         g.app.frame();
         EXPECT_GT(g.score(), score) << "once the menu is gone the board answers again";
       }},
      {"Classic game over: a second tap while the share menu fades out",
       [] {
         Classic g;
         classicRunsOut(g);
         g.app.advance(2100);
         ASSERT_TRUE(g.tapNamed("shareZone"));
         g.app.advance(300);
         ASSERT_TRUE(g.shown("shareMenu"));
         g.app.touch(100, 100);  // beside the panel: the menu closes
         g.app.frame();
         g.app.touch(512, 464);  // where "tap to continue" lies
         g.app.advance(100);
         EXPECT_TRUE(g.shown("gameOverText")) << "a new game started through the fading menu";
         g.app.advance(200);
         g.app.touch(512, 464);
         g.app.advance(100);
         EXPECT_FALSE(g.shown("gameOverText")) << "once the menu is gone the screen answers";
       }},
  });
  for (const char* panel : {"help", "about"}) {
    for (const char* device : {"iphone", "iphone-tall"}) {
      SCOPED_TRACE(std::string(panel) + " panel over the settings on " + device);
      PlayedGame g(device, 3);
      g.settled();
      g.app.advanceTo(5600);
      g.app.touch(707, 441.75);
      g.app.advance(500);
      ASSERT_TRUE(g.tapNamed(std::string(panel) + "Button"));
      g.app.advance(600);
      auto card = g.app.find(std::string(panel) + "Background");
      ASSERT_TRUE(card);
      const platform::Bounds b = card->contentBounds();
      const Point back = centreOf(g, "settingsBackButton");
      // Just left of the card's edge, at the height of the settings' B A C K beneath.
      for (double dx : {1.0, 3.0, 6.0}) g.app.touch(b.xMin - dx, back.y);
      g.app.advance(600);
      EXPECT_EQ(g.p().scenes().overlayName(), "popSettings") << "the settings closed under the panel";
      EXPECT_TRUE(g.game->flags.overlayIsActive);
    }
  }
}

// Rule: the back key never strands anything. Leaving a game closes what the game opened (a name
// entry as if cancelled) and records the game as leaving does; the menu's buttons beneath the
// old pause menu do nothing afterwards.
TEST(AwkwardMoments, TheBackKeyLeavesAGameWithNothingLeftOverTheMenu) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<PlayedGame>()> open;
    const char* table;
  };
  const Case cases[] = {
      {"Classic under the pause menu",
       [] {
         auto g = std::make_shared<Classic>();
         paths::zeroTables(*g);
         g->startLevel();
         EXPECT_TRUE(g->tapNamed("pauseZone"));
         g->app.advance(700);
         return g;
       },
       "highscores"},
      {"Classic at game over under the share menu",
       [] {
         auto g = std::make_shared<Classic>();
         paths::zeroTables(*g);
         classicRunsOut(*g);
         g->app.advance(2100);
         EXPECT_TRUE(g->tapNamed("shareZone"));
         g->app.advance(300);
         return g;
       },
       "highscores"},
      {"Classic at game over with the name entry open",
       [] {
         auto g = std::make_shared<Classic>();
         paths::zeroTables(*g);
         classicRunsOut(*g);
         typeAName(*g);
         return g;
       },
       "highscores"},
      {"Classic at game over under the pause menu opened at suspend",
       [] {
         auto g = std::make_shared<Classic>();
         paths::zeroTables(*g);
         classicRunsOut(*g);
         g->app.suspend();
         g->app.resume();
         g->app.advance(700);
         return g;
       },
       "highscores"},
      {"Arcade under the pause menu",
       [] {
         auto g = std::make_shared<Arcade>();
         paths::zeroTables(*g);
         g->startPlay();
         EXPECT_TRUE(g->tapNamed("pauseZone"));
         g->app.advance(700);
         return g;
       },
       "highscores2"},
      {"Arcade at game over with the name entry open",
       [] {
         auto g = std::make_shared<Arcade>();
         paths::zeroTables(*g);
         arcadeGoesWrong(*g);
         typeAName(*g);
         return g;
       },
       "highscores2"},
      {"Versus under the pause menu",
       [] {
         auto g = std::make_shared<Versus>();
         paths::zeroTables(*g);
         g->startLevel();
         EXPECT_TRUE(g->tapNamed("p1PauseZone"));
         g->app.advance(700);
         return g;
       },
       nullptr},
  };
  int shot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<PlayedGame> g = c.open();
    ASSERT_TRUE(g->shown("pauseMenu") || g->shown("shareMenu") || g->shown("nameEntry")) << "nothing is open";
    const Point menuButton = g->shown("pauseMenu") ? centreOf(*g, "menuButton") : Point{512, 464};
    const Point retryButton = g->shown("pauseMenu") ? centreOf(*g, "retryButton") : Point{512, 344};
    g->app.key(Key::back);
    g->app.advance(1500);
    EXPECT_EQ(g->p().scenes().currentName(), "mainmenu");
    EXPECT_EQ(g->game->highscores.playerName(), "PLAYER") << "the name typed but not finished was taken";
    if (c.table) {
      EXPECT_EQ(paths::playerPlaces(g->game->records.game[c.table]), 1) << "leaving records the game once";
    }
    // Where the old pause menu's answers lay: nothing of the left game may answer them (the
    // menu checks that no game music plays). In Versus they lie over the menu's own buttons.
    if (c.table) {
      for (Point at : {menuButton, retryButton}) {
        g->app.touch(at.x, at.y);
        g->app.advance(700);
      }
      EXPECT_EQ(paths::playerPlaces(g->game->records.game[c.table]), 1) << "a second record";
    }
    paths::expectNormalMainMenu(*g, "back-from-game-" + std::to_string(++shot));
  }
}

// Rule: in the main menu the back key closes what is open over it, front first; only with
// nothing open does it ask whether to quit.
TEST(AwkwardMoments, TheBackKeyInTheMainMenuClosesWhatIsOpenBeforeItAsksToQuit) {
  struct Case {
    const char* what;
    std::function<void(PlayedGame&)> open;
    int closingBacks;  // presses that close something before the quit question
  };
  auto scores = [](PlayedGame& g) {
    g.app.touch(317, 441.75);
    g.app.advance(500);
  };
  auto options = [](PlayedGame& g) {
    g.app.touch(707, 441.75);
    g.app.advance(500);
  };
  auto onOptions = [options](const char* button) {
    return [options, button](PlayedGame& g) {
      options(g);
      ASSERT_TRUE(g.tapNamed(button));
      g.app.advance(600);
    };
  };
  const Case cases[] = {
      {"nothing open", [](PlayedGame&) {}, 0},
      {"the scores", scores, 1},
      {"the name entry over the scores",
       [scores](PlayedGame& g) {
         scores(g);
         ASSERT_TRUE(g.tapNamed("scoresNameButton"));
         g.app.frame();
         g.p().queueText("zed");
         g.app.frame();
       },
       2},
      {"the settings", options, 1},
      {"the help panel over the settings", onOptions("helpButton"), 2},
      {"the about panel over the settings", onOptions("aboutButton"), 2},
      {"the palette over the settings", onOptions("paletteButton"), 2},
  };
  int shot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame g("ipad", 3);
    g.settled();
    g.app.advanceTo(5600);
    c.open(g);
    for (int k = 0; k < c.closingBacks; ++k) {
      g.app.key(Key::back);
      g.app.advance(700);
      EXPECT_FALSE(g.p().native().alertOpen()) << "press " << k + 1 << " asked to quit with something open";
    }
    EXPECT_EQ(g.game->highscores.playerName(), "PLAYER");
    if (c.closingBacks > 0) {
      paths::expectNormalMainMenu(g, "back-in-menu-" + std::to_string(++shot));
      g.app.touch(512, 268.5);  // closes the list of modes again
      g.app.advance(700);
    }
    g.app.key(Key::back);
    g.app.frame();
    ASSERT_TRUE(g.p().native().alertOpen());
    EXPECT_EQ(g.p().native().alertTitle(), "Quit Hexlume");
  }
}

// Rule: a scene change already decided (the 500 ms before Versus, the waiting overlay when
// leaving it) is not joined by a second one.
TEST(AwkwardMoments, ADecidedSceneChangeIsNotJoinedByAnother) {
  struct Case {
    const char* what;
    double after;  // ms after the touch on V E R S U S
    std::function<void(PlayedGame&)> act;
  };
  const Case cases[] = {
      {"S C O R E S", 100, [](PlayedGame& g) { g.app.touch(317, 441.75); }},
      {"O P T I O N S", 300, [](PlayedGame& g) { g.app.touch(707, 441.75); }},
      {"P L A Y", 450, [](PlayedGame& g) { g.app.touch(512, 268.5); }},
      {"the back key", 200, [](PlayedGame& g) { g.app.key(Key::back); }},
  };
  int shot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame g("ipad", 7);
    g.settled();
    g.app.advanceTo(7500);
    g.app.touch(512, 268.5);
    g.app.advanceTo(9300);
    g.app.touch(512, 434);  // V E R S U S
    g.app.advance(c.after);
    c.act(g);
    g.app.advanceTo(11000);
    EXPECT_EQ(g.p().scenes().currentName(), "mpGame");
    EXPECT_EQ(g.p().scenes().overlayName(), "");
    EXPECT_FALSE(g.p().native().alertOpen());
    EXPECT_FALSE(g.game->flags.overlayIsActive);
    // Leaving: the back key, and a second back and a pause touch behind the waiting overlay.
    g.app.key(Key::back);
    g.app.advance(200);
    g.app.key(Key::back);
    g.app.touch(40, 728);
    g.app.advanceTo(13500);
    paths::expectNormalMainMenu(g, "decided-change-" + std::to_string(++shot));
  }
}

// Rule: a finished game is recorded once, never twice and never dropped.
TEST(AwkwardMoments, AFinishedGameIsRecordedOnce) {
  struct Case {
    const char* what;
    bool arcade;
    std::function<void(PlayedGame&)> after;  // what the player does once the game is over
  };
  auto continues = [](PlayedGame& g) {
    g.app.advance(2600);
    g.app.touch(512, 464);
    g.app.advance(100);
  };
  auto retriesFromSuspend = [](PlayedGame& g) {
    g.app.suspend();
    g.app.resume();
    g.app.advance(600);
    ASSERT_TRUE(g.tapNamed("retryButton"));
    g.app.advance(600);
  };
  auto backThenMenuButton = [](PlayedGame& g) {
    g.app.suspend();
    g.app.resume();
    g.app.advance(600);
    const Point menu = centreOf(g, "menuButton");
    g.app.key(Key::back);
    g.app.advance(1500);
    g.app.touch(menu.x, menu.y);
    g.app.advance(700);
  };
  auto menuButtonTwice = [](PlayedGame& g) {
    g.app.advance(1200);
    const Point pause = centreOf(g, "pauseZone");
    g.app.touch(pause.x, pause.y);
    g.app.frame();
    g.app.key(Key::back);
    g.app.touch(pause.x, pause.y);
    g.app.advance(1500);
  };
  const Case cases[] = {
      {"Classic, continuing", false, continues},
      {"Arcade, continuing", true, continues},
      {"Classic, R E T R Y from a pause at suspend", false, retriesFromSuspend},
      {"Arcade, R E T R Y from a pause at suspend", true, retriesFromSuspend},
      {"Classic, back under the pause menu, then M E N U where it was", false, backThenMenuButton},
      {"Arcade, back under the pause menu, then M E N U where it was", true, backThenMenuButton},
      {"Classic, the menu button and the back key together", false, menuButtonTwice},
      {"Arcade, the menu button and the back key together", true, menuButtonTwice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* key = c.arcade ? "highscores2" : "highscores";
    std::shared_ptr<PlayedGame> g = endedGame(c.arcade, true);
    c.after(*g);
    EXPECT_EQ(paths::playerPlaces(g->game->records.game[key]), 1);
    // What is stored says the same.
    auto stored = hexlume::parseRecord(*platform::readTextFile(g->game->files.pathFor("game19.dat")));
    EXPECT_EQ(paths::playerPlaces(stored[key]), 1);
  }
}

// Rule: pausing holds the game, and retry cancels everything the old game or match scheduled.
TEST(AwkwardMoments, PausingHoldsTheGameAndRetryLeavesNothingOfTheOldOne) {
  runAll({
      {"Versus: paused between the second ready touch and G O, then continued",
       [] {
         Versus g;
         g.app.advance(1000);
         ASSERT_TRUE(g.tapNamed("p1StartZone"));
         ASSERT_TRUE(g.tapNamed("p2StartZone"));
         g.app.advance(200);
         ASSERT_TRUE(g.tapNamed("p1PauseZone"));
         g.app.advance(3000);
         EXPECT_FALSE(g.textShown("G O")) << "the level started under the pause menu";
         EXPECT_TRUE(g.liveTiles(1).empty() && g.liveTiles(2).empty());
         ASSERT_TRUE(g.tapNamed("continueButton"));
         g.app.advance(600);  // the match runs again once the menu has slid away
         EXPECT_TRUE(g.textShown("G O")) << "continuing starts the level the players readied";
         g.app.advance(1700);
         EXPECT_FALSE(g.liveTiles(1).empty());
       }},
      {"Versus: paused between the second ready touch and G O, then R E T R Y",
       [] {
         Versus g;
         g.app.advance(1000);
         ASSERT_TRUE(g.tapNamed("p1StartZone"));
         ASSERT_TRUE(g.tapNamed("p2StartZone"));
         g.app.advance(100);
         ASSERT_TRUE(g.tapNamed("p1PauseZone"));
         // After the readied level would have said G O, before its boards would be built.
         g.app.advance(430);
         ASSERT_TRUE(g.tapNamed("retryButton"));
         g.app.advance(4000);
         EXPECT_TRUE(g.liveTiles(1).empty() && g.liveTiles(2).empty()) << "boards live without a G O";
         EXPECT_FALSE(g.textShown("G O"));
         EXPECT_TRUE(g.textShown("T A P  T O  S T A R T"));
         g.ready();
         g.app.advance(1300);
         EXPECT_FALSE(g.liveTiles(1).empty()) << "the new match starts as any does";
       }},
      {"Classic: paused mid-level, the clock and the colours stand still",
       [] {
         Classic g;
         g.startLevel();
         ASSERT_TRUE(g.tapNamed("pauseZone"));
         g.app.advance(300);
         const int clock = g.clock();
         std::vector<Color255> tints;
         for (auto& t : g.liveTiles()) tints.push_back(PlayedGame::tint(*t));
         g.app.advance(5000);
         EXPECT_EQ(g.clock(), clock);
         std::vector<Color255> after;
         for (auto& t : g.liveTiles()) after.push_back(PlayedGame::tint(*t));
         EXPECT_EQ(after, tints) << "a colour tick ran under the pause menu";
       }},
      {"Classic: suspended while the pause menu slides away after C O N T I N U E",
       [] {
         Classic g;
         g.startLevel();
         ASSERT_TRUE(g.tapNamed("pauseZone"));
         g.app.advance(600);
         ASSERT_TRUE(g.tapNamed("continueButton"));
         g.app.advance(200);
         g.app.suspend();
         g.app.advance(600);
         EXPECT_TRUE(g.game->pauseMenu.isOpen()) << "the suspended game runs on without its menu";
         const int clock = g.clock();
         g.app.advance(3000);
         EXPECT_EQ(g.clock(), clock);
       }},
      {"Classic: R E T R Y, nothing of the old level runs on",
       [] {
         Classic g;
         g.startLevel();
         ASSERT_TRUE(g.waitForTargets(1));
         g.tap(*g.tilesShowing(g.target()).front());
         g.app.frame();
         ASSERT_TRUE(g.tapNamed("pauseZone"));
         g.app.advance(600);
         ASSERT_TRUE(g.tapNamed("retryButton"));
         g.app.advance(5000);
         EXPECT_EQ(g.score(), 0);
         EXPECT_EQ(g.clock(), 30) << "the old clock ticks in the new game";
         EXPECT_TRUE(g.liveTiles().empty()) << "the new level waits for its touch";
       }},
      {"Arcade: paused mid-game, no colour tick",
       [] {
         Arcade g;
         g.startPlay();
         ASSERT_TRUE(g.tapNamed("pauseZone"));
         g.app.advance(300);
         const int ticks = g.state().ticks;
         g.app.advance(5000);
         EXPECT_EQ(g.state().ticks, ticks);
       }},
  });
}

// Rule: a score the game-over screen shows is in the table and the file from the moment the game
// is over, whatever ends the program then; the name entry only names it, and going on from there
// enters it no second time.
TEST(AwkwardMoments, AScoreShownAtGameOverIsKeptFromThatMoment) {
  struct Ending {
    const char* what;
    std::function<void(PlayedGame&)> act;
    const char* name;  // the name the game is kept under
  };
  auto typeAndSubmit = [](PlayedGame& g) {
    typeAName(g);
    g.p().queueKey(Key::enter);
    g.app.frame();
  };
  const Ending endings[] = {
      {"the program ends as the screen shows the rank", [](PlayedGame& g) { g.app.advance(1100); }, "PLAYER"},
      {"the name entry names it", typeAndSubmit, "ZED"},
      {"the name entry names it, then the player goes on",
       [typeAndSubmit](PlayedGame& g) {
         typeAndSubmit(g);
         g.app.touch(512, 464);
         g.app.advance(100);
       },
       "ZED"},
      {"the name entry names it, then R E T R Y from a pause at suspend",
       [typeAndSubmit](PlayedGame& g) {
         typeAndSubmit(g);
         g.app.suspend();
         g.app.resume();
         g.app.advance(600);
         ASSERT_TRUE(g.tapNamed("retryButton"));
         g.app.advance(600);
       },
       "ZED"},
      {"the name entry names it, then the menu button leaves",
       [typeAndSubmit](PlayedGame& g) {
         typeAndSubmit(g);
         ASSERT_TRUE(g.tapNamed("pauseZone"));
         g.app.advance(700);
       },
       "ZED"},
  };
  for (bool arcade : {false, true}) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(std::string(arcade ? "Arcade: " : "Classic: ") + ending.what);
      std::shared_ptr<PlayedGame> g = endedGame(arcade, true);
      const char* key = arcade ? "highscores2" : "highscores";
      // Nothing more runs: what the file holds now is what a killed program leaves.
      auto stored = [&] { return hexlume::parseRecord(*platform::readTextFile(g->game->files.pathFor("game19.dat"))); };
      EXPECT_EQ(paths::playerPlaces(stored()[key]), 1) << "not stored when the game ended";
      ending.act(*g);
      const hexlume::RecordList table = stored()[key];
      int named = 0, others = 0;
      for (std::size_t i = 0; i + 1 < table.size(); i += 2) {
        if (table[i].text() == "EMPTY") continue;
        (table[i].text() == ending.name ? named : others) += 1;
      }
      EXPECT_EQ(named, 1) << "the game is kept under " << ending.name;
      EXPECT_EQ(others, 0) << "entered twice, or under an old name";
    }
  }
}

// Rule: after C O N T I N U E the game runs again and the board takes taps from the same moment:
// the clock never runs, nor a colour beat passes, while a tap on the board still counts for
// nothing. Paused shortly before a beat, which would otherwise fall while the menu slides away.
TEST(AwkwardMoments, AfterContinueTheBoardTakesTapsFromTheMomentTheGameRunsAgain) {
  struct Mode {
    const char* what;
    std::function<std::shared_ptr<PlayedGame>()> start;  // playing, the board in play
    std::function<std::vector<int>(PlayedGame&)> beat;    // what moves only while the game runs
    std::function<std::shared_ptr<platform::DisplayObject>(PlayedGame&)> tile;  // one in play
    std::function<int(PlayedGame&)> answers;  // taps the board has answered, right or wrong
    const char* pauseZone;
  };
  const Mode modes[] = {
      {"Classic",
       [] {
         auto g = std::make_shared<Classic>();
         g->startLevel();
         return g;
       },
       [](PlayedGame& g) { return std::vector<int>{static_cast<Classic&>(g).clock()}; },
       [](PlayedGame& g) { return static_cast<Classic&>(g).liveTiles().front(); },
       [](PlayedGame& g) { return static_cast<Classic&>(g).state().hits + static_cast<Classic&>(g).state().misses; },
       "pauseZone"},
      {"Arcade",
       [] {
         auto g = std::make_shared<Arcade>();
         g->startPlay();
         return g;
       },
       [](PlayedGame& g) { return std::vector<int>{static_cast<Arcade&>(g).state().ticks}; },
       [](PlayedGame& g) { return static_cast<Arcade&>(g).liveTiles().front(); },
       [](PlayedGame& g) { return static_cast<Arcade&>(g).state().hits + static_cast<Arcade&>(g).state().misses; },
       "pauseZone"},
      {"Versus",
       [] {
         auto g = std::make_shared<Versus>();
         g->startLevel();
         return g;
       },
       [](PlayedGame& g) {
         std::vector<int> colours;
         for (int t = 1; t <= 16; ++t) colours.push_back(static_cast<Versus&>(g).tileRecord(1, t).targetColour);
         return colours;
       },
       [](PlayedGame& g) { return static_cast<Versus&>(g).liveTiles(1).front(); },
       [](PlayedGame& g) {
         Versus& v = static_cast<Versus&>(g);
         int n = 0;
         for (int t = 1; t <= 16; ++t) n += v.tileRecord(1, t).isCollected || v.tileRecord(1, t).isBlocked;
         return n;
       },
       "p1PauseZone"},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.what);
    std::shared_ptr<PlayedGame> g = mode.start();
    // The length of a beat, from two of them; then paused a quarter second before the next.
    auto nextBeat = [&] {
      const std::vector<int> before = mode.beat(*g);
      for (int f = 0; f < 200 && mode.beat(*g) == before; ++f) g->app.frame();
      return g->app.now();
    };
    nextBeat();
    const double first = nextBeat();
    const double period = nextBeat() - first;
    g->app.advance(period - 250);
    const auto tile = mode.tile(*g);  // chosen while the board shows: paused, it is dimmed away
    ASSERT_TRUE(g->tapNamed(mode.pauseZone));
    g->app.advance(700);
    ASSERT_TRUE(g->tapNamed("continueButton"));
    const std::vector<int> held = mode.beat(*g);
    const int answered = mode.answers(*g);
    bool answeredOnce = false;
    for (int frame = 0; frame < 60 && !answeredOnce; ++frame) {
      g->tap(*tile);
      g->app.frame();
      answeredOnce = mode.answers(*g) > answered;
      if (!answeredOnce && mode.beat(*g) != held) {
        ADD_FAILURE() << "the game ran on while the board refused taps, frame " << frame;
        break;
      }
    }
    EXPECT_TRUE(answeredOnce) << "the board never took a tap again";
  }
}

// Rule: suspended at game over while a name is typed, the pause menu never lies under the name
// entry: the entry ends with what was typed, the menu answers, and the next game starts clean.
TEST(AwkwardMoments, SuspendedWhileANameIsTypedThePauseMenuAndTheEntryNeverStack) {
  int shot = 0;
  for (bool arcade : {false, true}) {
    for (const char* device : {"ipad", "iphone-tall"}) {
      SCOPED_TRACE(std::string(arcade ? "Arcade on " : "Classic on ") + device);
      std::shared_ptr<PlayedGame> g = endedGame(arcade, false, device);
      typeAName(*g);
      g->app.suspend();
      g->app.resume();
      g->app.advance(600);
      const std::string name = std::string(arcade ? "arcade" : "classic") + "-suspended-naming-" + device;
      EXPECT_TRUE(g->app.screenshot(paths::shotPath(name + "-" + std::to_string(++shot))));
      EXPECT_TRUE(g->shown("pauseMenu"));
      EXPECT_FALSE(g->shown("nameEntry")) << "the name entry lies over the pause menu";
      EXPECT_FALSE(g->shown("nameField"));
      EXPECT_EQ(g->game->highscores.playerName(), "ZED") << "what was typed is the name";
      ASSERT_TRUE(g->tapNamed("retryButton"));
      g->app.advance(800);
      EXPECT_FALSE(g->shown("nameEntry") || g->shown("nameField") || g->shown("nameDimmer"));
      g->app.touch(512, 464);  // the new game's start touch builds its board
      g->app.advance(1500);
      EXPECT_TRUE(g->app.screenshot(paths::shotPath(name + "-next-game")));
      int tiles = 0;
      for (int n = 1; n <= 16; ++n)
        for (auto& o : g->app.findAll("tile" + std::to_string(n))) tiles += HeadlessPlatform::isShown(*o) && o->hasTouchListeners();
      EXPECT_GT(tiles, 0) << "the start touch built no board";
    }
  }
}

// Rule: the score kept at game over is the whole score of the game: points of a double-points
// tap that were still counting in when the game ended are in it, and the screen shows the same.
TEST(AwkwardMoments, PointsStillCountingInWhenTheGameEndsAreInTheKeptScore) {
  for (bool arcade : {false, true}) {
    SCOPED_TRACE(arcade ? "Arcade" : "Classic");
    std::shared_ptr<PlayedGame> g;
    if (arcade) {
      auto a = std::make_shared<Arcade>();
      paths::zeroTables(*a);
      a->startPlay();
      ASSERT_TRUE(a->waitForTargets(1));
      a->state().pointsMultiplier = 2;
      a->tap(*a->plainTargets().front());
      a->missTimes(5);  // within the 200 ms the tap's points take to count in
      g = std::move(a);
    } else {
      auto k = std::make_shared<Classic>();
      paths::zeroTables(*k);
      k->startLevel();
      ASSERT_TRUE(k->waitForTargets(1));
      k->state().pointsMultiplier = 2;
      k->tap(*k->tilesShowing(k->target()).front());
      k->state().timeCounter = 0;  // the clock runs out now
      k->state().gameOver = true;
      k->scene->gameIsOver();
      g = std::move(k);
    }
    const char* key = arcade ? "highscores2" : "highscores";
    auto stored = hexlume::parseRecord(*platform::readTextFile(g->game->files.pathFor("game19.dat")));
    g->app.advance(3000);
    const std::string shown = g->text("scoreText");
    ASSERT_EQ(stored[key][0].text(), "PLAYER");
    EXPECT_EQ(stored[key][1].text(), shown) << "the kept score is not the one the screen shows";
    EXPECT_NE(shown, "0");
  }
}
