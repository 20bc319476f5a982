// Every screen from the keyboard alone: the focus ring walks what a finger could touch, Return
// presses it, Escape goes back the way the desktop expects.
#include <gtest/gtest.h>

#include <functional>

#include "GameFixture.h"
#include "platform/KeyNames.h"

namespace {

struct Keys : Game {
  Keys() { app.advanceTo(5500); }  // the main menu is ready
  void press(std::initializer_list<const char*> names) {
    std::vector<int> codes;
    platform::KeyModifiers modifiers;
    for (const char* n : names) {
      auto k = platform::keyFromName(n);
      EXPECT_TRUE(k) << n;
      if (!k) return;
      codes.push_back(k->scancode);
      modifiers.shift = modifiers.shift || k->modifiers.shift;
    }
    app.keys(codes, modifiers);
  }
  std::string ring() {
    auto f = p().keyboard().focused();
    return f ? f->name : "";
  }
  // Tab until the ring is on the named button; false when a whole round never reaches it.
  bool focus(const std::string& name) {
    for (int i = 0; i < 30 && ring() != name; ++i) press({"tab"});
    return ring() == name;
  }
  std::string overlay() { return p().scenes().overlayName(); }
  void openOptions() {
    ASSERT_TRUE(focus("optionsZone"));
    press({"return"});
    app.advance(600);
    ASSERT_EQ(overlay(), "popSettings");
  }
  void enter(const std::string& scene) {
    p().scenes().gotoScene(scene);
    app.advance(2500);
  }
};

}  // namespace

TEST(KeyboardMenus, ReturnOpensTheModeListAndTheArrowsReachEveryMode) {
  Keys k;
  k.press({"return"});  // "P L A Y": the default button
  EXPECT_EQ(k.ring(), "playZone");
  k.app.advance(900);  // the flower is ready
  k.press({"up"});
  EXPECT_EQ(k.ring(), "versusButtonZone");
  k.press({"up"});
  EXPECT_EQ(k.ring(), "arcadeButtonZone");
  k.press({"up"});
  EXPECT_EQ(k.ring(), "classicButtonZone");
  k.press({"return"});
  k.app.advance(700);
  EXPECT_EQ(k.p().scenes().currentName(), "game");
  EXPECT_FALSE(k.p().keyboard().ringShown());  // the menu's buttons went with the menu
}

TEST(KeyboardMenus, TheRingWalksTheOptionsAndItsPanelsOnlyWhileTheyAreInFront) {
  Keys k;
  k.openOptions();
  std::vector<std::string> buttons;
  for (auto& b : k.p().keyboard().reachableButtons()) buttons.push_back(b->name);
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "helpButton"), buttons.end());
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "settingsBackButton"), buttons.end());
  EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "playZone"), buttons.end());  // the menu lies beneath
  ASSERT_TRUE(k.focus("helpButton"));
  k.press({"return"});
  k.app.advance(600);
  EXPECT_TRUE(k.shown("helpPanel"));
  EXPECT_TRUE(k.focus("helpNextButtonZone"));
  EXPECT_FALSE(k.focus("settingsBackButton"));  // under the help panel
  // Escape closes the front-most panel first, then the overlay.
  k.press({"escape"});
  k.app.advance(600);
  EXPECT_FALSE(k.shown("helpPanel"));
  EXPECT_EQ(k.overlay(), "popSettings");
  k.press({"escape"});
  k.app.advance(900);
  EXPECT_EQ(k.overlay(), "");
  EXPECT_EQ(k.p().scenes().currentName(), "mainmenu");
}

TEST(KeyboardMenus, ThePaletteChooserTakesArrowsAndReturn) {
  Keys k;
  k.openOptions();
  ASSERT_TRUE(k.focus("paletteButton"));
  k.press({"return"});
  k.app.advance(600);
  ASSERT_TRUE(k.focus("paletteRow1"));
  k.press({"down"});
  EXPECT_EQ(k.ring(), "paletteRow2");
  k.press({"return"});
  k.app.advance(100);
  EXPECT_EQ(k.game->records.colors["paletteChosen"].front().number(), 2);
  k.press({"escape"});  // the frame around the panel closes it
  k.app.advance(600);
  EXPECT_FALSE(k.focus("paletteRow1"));
  EXPECT_EQ(k.overlay(), "popSettings");
}

TEST(KeyboardMenus, EscapeMeansBackOnEveryScreenAndPauseInTheGames) {
  struct Case {
    const char* screen;
    std::function<void(Keys&)> reach;
    std::function<bool(Keys&)> afterOne, afterTwo;
  } cases[] = {
      {"main menu", [](Keys&) {},
       [](Keys& k) { return k.p().native().alertTitle() == "Quit Hexlume"; },
       [](Keys& k) { return !k.p().native().alertOpen() && !k.p().exitRequested(); }},
      {"scores overlay",
       [](Keys& k) {
         k.focus("scoresZone");
         k.press({"return"});
         k.app.advance(600);
       },
       [](Keys& k) { return k.overlay().empty(); },
       [](Keys& k) { return k.p().native().alertOpen(); }},
      {"arcade", [](Keys& k) { k.enter("arcadeGame"); },
       [](Keys& k) { return k.game->flags.overlayIsActive && k.shown("continueButton"); },
       [](Keys& k) { return !k.game->flags.overlayIsActive && k.p().scenes().currentName() == "arcadeGame"; }},
      {"versus",
       [](Keys& k) {
         k.enter("mpGame");
         k.press({"w", "o"});  // both players ready with a key of their own
         k.app.advance(4000);
       },
       [](Keys& k) { return k.game->flags.overlayIsActive && k.shown("continueButton"); },
       [](Keys& k) { return !k.game->flags.overlayIsActive && k.p().scenes().currentName() == "mpGame"; }},
  };
  for (auto& c : cases) {
    Keys k;
    c.reach(k);
    k.press({"escape"});
    k.app.advance(700);
    EXPECT_TRUE(c.afterOne(k)) << c.screen;
    k.press({"escape"});
    k.app.advance(700);
    EXPECT_TRUE(c.afterTwo(k)) << c.screen;
  }
}

TEST(KeyboardMenus, ThePauseMenusChoicesTakeTheRing) {
  Keys k;
  k.enter("arcadeGame");
  k.press({"p"});
  k.app.advance(600);
  k.press({"down"});
  EXPECT_EQ(k.ring(), "continueButton");  // the first in reading order
  k.press({"down"});
  EXPECT_EQ(k.ring(), "retryButton");
  k.press({"return"});
  k.app.advance(600);
  EXPECT_FALSE(k.game->flags.overlayIsActive);
  EXPECT_EQ(k.game->flags.pauseChoice, hexlume::PauseChoice::Retry);
}

TEST(KeyboardMenus, TheQuitDialogTakesTheRing) {
  Keys k;
  k.press({"escape"});
  k.press({"tab"});
  EXPECT_EQ(k.ring(), "alertButton1");
  k.press({"right"});
  EXPECT_EQ(k.ring(), "alertButton2");
  k.press({"left"});
  k.press({"return"});
  EXPECT_TRUE(k.p().exitRequested());  // "YES"
}

// The round's start locks the pause buttons for a moment; Escape pressed in it is not lost,
// the pause menu opens as the lock lifts.
TEST(KeyboardMenus, EscapeAtTheStartOfAVersusRoundPausesAsTheRoundBegins) {
  Keys k;
  k.enter("mpGame");
  k.press({"w", "o"});  // both players ready: "G O", and the lock
  for (int i = 0; i < 100 && !k.shown("goText"); ++i) k.app.advance(50);
  ASSERT_TRUE(k.shown("goText"));
  k.press({"escape"});
  k.app.advance(300);
  EXPECT_FALSE(k.game->flags.overlayIsActive) << "not in the middle of the start";
  k.app.advance(4000);
  EXPECT_TRUE(k.game->flags.overlayIsActive && k.shown("continueButton")) << "the Escape was kept";
  k.press({"escape"});
  k.app.advance(700);
  EXPECT_FALSE(k.game->flags.overlayIsActive);
}

TEST(KeyboardMenus, EscapeClosesTheOpenModeListBeforeAskingToQuit) {
  Keys k;
  k.press({"return"});  // "P L A Y" opens the mode list
  k.app.advance(2000);
  ASSERT_TRUE(k.shown("classicButtonZone"));
  k.press({"escape"});
  k.app.advance(1000);
  EXPECT_FALSE(k.p().native().alertOpen()) << "no question while the list is open";
  EXPECT_FALSE(k.shown("classicButtonZone")) << "the list closed";
  k.press({"escape"});
  EXPECT_EQ(k.p().native().alertTitle(), "Quit Hexlume");
}

// Tab and the arrows go the way the eye reads each screen, whatever order it was built in.
TEST(KeyboardMenus, TheOptionsAndThePauseMenuWalkAsTheyAreSeen) {
  Keys k;
  k.openOptions();
  std::vector<std::string> order;
  for (auto& b : k.p().keyboard().reachableButtons()) order.push_back(b->name);
  EXPECT_EQ(order, (std::vector<std::string>{"helpButton", "aboutButton", "paletteButton", "settingsMusicZone",
                                             "settingsSoundZone", "settingsShapesZone", "settingsBackButton"}));
  Keys pause;
  pause.enter("game");
  pause.press({"p"});
  pause.app.advance(600);
  ASSERT_TRUE(pause.focus("menuButton"));
  pause.press({"down"});
  EXPECT_EQ(pause.ring(), "musicSwitchZone") << "the first of the switches under MENU";
}

// The share button's zone is far larger than its icon, which sits between LAST and BEST and
// the name entry: the ring goes round the icon and leaves the labels readable.
TEST(KeyboardMenus, TheRingOnTheShareButtonLeavesLastAndBestClear) {
  Keys k;
  k.enter("game");
  k.press({"return"});  // the first level starts; nothing is tapped until the clock runs out
  k.app.advance(40000);
  ASSERT_TRUE(k.shown("shareButton"));
  ASSERT_TRUE(k.focus("shareZone"));
  platform::Bounds ring = k.app.find("focusRing")->contentBounds(), icon = k.shown("shareButton")->contentBounds();
  EXPECT_LE(ring.xMin, icon.xMin);
  EXPECT_GE(ring.xMax, icon.xMax);
  for (const char* label : {"rankText", "bestLabel"}) {  // "L A S T" and "B E S T"
    auto l = k.shown(label);
    ASSERT_TRUE(l) << label;
    const platform::Bounds b = l->contentBounds();
    const bool apart = ring.xMin >= b.xMax || ring.xMax <= b.xMin || ring.yMin >= b.yMax || ring.yMax <= b.yMin;
    EXPECT_TRUE(apart) << label << " lies under the ring";
  }
}
