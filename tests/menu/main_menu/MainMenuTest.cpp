#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "app/GameFixture.h"
#include "menu/MainMenu.h"
#include "common/SceneState.h"

using namespace hexlume;

namespace {
// The menu scene is created when start-up changes to it at 2000 ms: its own clock starts there.
constexpr double kCreated = 2000;
}  // namespace

struct MenuTest : ::testing::Test {
  Game g{"ipad"};
  int shownCount(const std::string& name) {
    int n = 0;
    for (auto& o : g.app.findAll(name)) n += platform::headless::HeadlessPlatform::isShown(*o);
    return n;
  }
  void ready() { g.app.advanceTo(kCreated + 5200); }
};

TEST_F(MenuTest, TitleSequenceGrowsBlocksRevealsButtonsAndKeepsEight) {
  g.app.advanceTo(kCreated + 2600);  // the last column has grown by 2100 + 500 ms
  auto blocks = g.app.findAll("titleBlock");
  ASSERT_EQ(blocks.size(), 45u);
  for (auto& b : blocks) EXPECT_DOUBLE_EQ(b->xScale, 1);
  EXPECT_NEAR(g.app.find("titleLettering")->alpha, 1, 1e-9);
  EXPECT_FALSE(g.shown("playButton"));
  EXPECT_FALSE(sceneState(g.app, "menuReady"));
  g.app.advanceTo(kCreated + 3500);
  EXPECT_TRUE(sceneState(g.app, "menuReady"));
  EXPECT_TRUE(g.shown("playButton") || g.app.find("playButton")->isVisible);
  g.app.advanceTo(kCreated + 5100);
  EXPECT_DOUBLE_EQ(g.app.find("titleLettering")->alpha, 0);
  EXPECT_DOUBLE_EQ(g.app.find("playButton")->alpha, 1);
  // only the blocks that frame the buttons stay: (0,6) under PLAY, the middle five, (2,4), (2,8)
  std::set<std::pair<double, double>> centres;
  for (auto& b : g.app.findAll("titleBlock")) {
    platform::Bounds box = b->contentBounds();
    centres.insert({(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
    EXPECT_NEAR(b->alpha, 0.6, 1e-9);
  }
  std::set<std::pair<double, double>> expected = {{512.5, 268.5}, {312.5, 384}, {412.5, 384}, {512.5, 384},
                                                  {612.5, 384},   {712.5, 384}, {312.5, 499.5}, {712.5, 499.5}};
  EXPECT_EQ(centres, expected);
}

namespace {

double relativeLuminance(const platform::headless::Color255& c) {
  auto linear = [](int channel) {
    double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The contrast of a white label with what lies under its letters: the frame drawn with them
// and again without them (their shade stays), compared where the letters brightened it. The
// brightest tenth of those points, where a letter's edge blends into its own shade, is left out.
double contrastUnderLetters(Game& g, platform::Text& label) {
  const platform::Bounds b = label.contentBounds();
  auto sample = [&] {
    g.app.render();
    std::vector<double> out;
    for (double y = b.yMin; y < b.yMax; y += 0.5)
      for (double x = b.xMin; x < b.xMax; x += 0.5) out.push_back(relativeLuminance(g.app.pixel(x, y)));
    return out;
  };
  const std::vector<double> with = sample();
  const platform::Color fill = label.fill;
  label.fill.a = 0;
  const std::vector<double> without = sample();
  label.fill = fill;
  std::vector<double> behind;
  for (std::size_t i = 0; i < with.size(); ++i)
    if (with[i] - without[i] > 0.1) behind.push_back(without[i]);
  if (behind.empty()) return 0;
  std::sort(behind.begin(), behind.end());
  return 1.05 / (behind[behind.size() * 9 / 10] + 0.05);
}

}  // namespace

// Thin white letters on the bright hexes: every button label reads at 3 : 1 or better against
// what lies under it, in the menu and in the mode list, on a tablet and on the phones.
TEST(MenuLabels, EveryButtonReadsAgainstTheHexesBehindIt) {
  for (const char* device : {"ipad", "iphone-tall", "android"}) {
    Game g(device);
    g.app.advanceTo(kCreated + 5200);
    for (const char* name : {"playButton", "scoresButton", "optionsButton"}) {
      auto label = std::static_pointer_cast<platform::Text>(g.app.find(name));
      EXPECT_GE(contrastUnderLetters(g, *label), 3.0) << device << " " << name;
    }
    g.app.touch(512, 268.5);
    g.app.advance(1500);
    for (const char* name : {"classicButton", "arcadeButton", "versusButton"}) {
      auto label = std::static_pointer_cast<platform::Text>(g.app.find(name));
      ASSERT_TRUE(g.shown(name)) << device << " " << name;
      EXPECT_GE(contrastUnderLetters(g, *label), 3.0) << device << " " << name;
    }
  }
}

TEST_F(MenuTest, TouchesBeforeTheRevealDoNothing) {
  g.app.advanceTo(kCreated + 3000);
  g.app.touch(512, 268.5);
  EXPECT_FALSE(sceneState(g.app, "modeListOpen"));
}

// A window sleeps while nothing is due: the revealed menu, its music looping, waits for the
// player without a frame; a touch on P L A Y wants frames until the list has opened.
TEST_F(MenuTest, TheRevealedMenuHasNothingDueUntilItIsTouched) {
  const double never = std::numeric_limits<double>::infinity();
  ready();
  EXPECT_EQ(g.p().nextFrameDue(), never);
  g.app.touch(512, 268.5);
  ASSERT_TRUE(sceneState(g.app, "modeListOpen"));
  EXPECT_LE(g.p().nextFrameDue(), g.p().getTimer());
  g.app.advance(2000);
  EXPECT_EQ(g.p().nextFrameDue(), never);
  g.app.touch(512, 268.5 + 404);  // and closed again
  EXPECT_LE(g.p().nextFrameDue(), g.p().getTimer());
  g.app.advance(2000);
  EXPECT_FALSE(sceneState(g.app, "modeListOpen"));
  EXPECT_EQ(g.p().nextFrameDue(), never);
}

TEST_F(MenuTest, PlayTwiceQuicklyThenClosesOnceTheFlowerIsReady) {
  ready();
  g.app.touch(512, 268.5);
  EXPECT_TRUE(sceneState(g.app, "modeListOpen"));
  EXPECT_TRUE(sceneState(g.app, "menuLocked"));
  g.app.touch(512, 268.5 + 404);  // the button moved down with the menu; the lock holds
  EXPECT_TRUE(sceneState(g.app, "modeListOpen"));
  g.app.advance(650);
  EXPECT_TRUE(sceneState(g.app, "flowerReady"));
  EXPECT_FALSE(sceneState(g.app, "menuLocked"));
  g.app.touch(512, 268.5 + 404);
  EXPECT_FALSE(sceneState(g.app, "modeListOpen"));
  g.app.advance(500);
  EXPECT_DOUBLE_EQ(g.app.find("menuGroup")->y, 0);
  EXPECT_EQ(shownCount("flowerCube"), 0);
}

TEST_F(MenuTest, ModeButtonsWaitForTheFlowerAndLeaveNothingBehind) {
  ready();
  g.app.touch(512, 268.5);
  g.app.advance(400);  // the list is up, the flower not yet ready
  auto classic = g.app.find("classicButtonZone");
  ASSERT_TRUE(classic->isVisible);
  g.app.touch(512, -150 + 404);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  g.app.advance(400);
  g.app.touch(512, 268.5 + 404);  // close the list
  g.app.advance(500);
  g.app.touch(512, 30);  // where "V E R S U S" lay
  g.app.advance(1000);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  EXPECT_FALSE(sceneState(g.app, "modeListOpen"));
}

TEST_F(MenuTest, ArcadeAndBackFindsTheMenuRevealedWithTheListClosed) {
  ready();
  g.app.touch(512, 268.5);
  g.app.advance(1800);
  g.app.touch(512, -60 + 404);
  EXPECT_TRUE(g.p().scenes().isChanging());
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().currentName(), "arcadeGame");
  EXPECT_FALSE(g.p().audio().isChannelActive(2));  // the menu music stopped on the way out
  g.app.key(platform::Key::back);
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  EXPECT_TRUE(sceneState(g.app, "menuReady"));
  EXPECT_FALSE(sceneState(g.app, "modeListOpen"));
  EXPECT_TRUE(g.shown("playButton"));
  EXPECT_EQ(g.app.findAll("titleBlock").size(), 8u);  // the title sequence ran once
  EXPECT_TRUE(g.p().audio().isPlaying(2));
}

TEST_F(MenuTest, VersusChangesHalfASecondAfterTheTouch) {
  ready();
  g.app.touch(512, 268.5);
  g.app.advance(1800);
  g.app.touch(512, 30 + 404);
  g.app.advance(450);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  EXPECT_TRUE(g.p().scenes().isChanging()) << "decided at the touch: no second change can join it";
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().currentName(), "mpGame");
}

TEST_F(MenuTest, ScoresSlidesTheMenuAsideUntilTheOverlayCloses) {
  ready();
  g.app.touch(317, 441.75);
  EXPECT_TRUE(g.game->flags.overlayIsActive);
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().overlayName(), "popScores");
  EXPECT_DOUBLE_EQ(g.app.find("menuGroup")->x, g.p().screen().maxVisibleX);
  g.app.touch(874, 459);  // "B A C K" closes the overlay
  EXPECT_FALSE(g.game->flags.overlayIsActive);
  g.app.advance(600);
  EXPECT_DOUBLE_EQ(g.app.find("menuGroup")->x, 0);
  g.app.touch(707, 441.75);
  g.app.advance(600);
  EXPECT_EQ(g.p().scenes().overlayName(), "popSettings");
  EXPECT_DOUBLE_EQ(g.app.find("menuGroup")->x, g.p().screen().minVisibleX - 1.2 * g.p().screen().maxVisibleX);
}

TEST_F(MenuTest, QuitDialogNoLeavesEverythingAndYesEndsTheApp) {
  ready();
  g.app.key(platform::Key::back);
  ASSERT_TRUE(g.p().native().alertOpen());
  EXPECT_EQ(g.p().native().alertTitle(), "Quit Hexlume");
  EXPECT_EQ(g.p().native().alertButtons(), (std::vector<std::string>{"YES", "NO"}));
  g.p().native().pressAlertButton(2);
  EXPECT_FALSE(g.p().exitRequested());
  EXPECT_FALSE(g.p().native().alertOpen());
  EXPECT_DOUBLE_EQ(g.app.find("menuGroup")->y, 0);
  g.app.touch(512, 268.5);
  EXPECT_TRUE(sceneState(g.app, "modeListOpen"));  // the menu still answers
  g.app.key(platform::Key::back);
  g.p().native().pressAlertButton(1);
  EXPECT_TRUE(g.p().exitRequested());
}

TEST(MenuInABrowserPage, BackLeavesThePageWithoutAQuitQuestion) {
  // A page is never quit: the game does not take the back key on its main menu, so the
  // browser's back button leaves the page there, as it leaves any page.
  Game g("iphone-tall", {}, false, {}, "https://play.example/hexlume/");
  g.app.advanceTo(kCreated + 5200);
  std::vector<bool> answers;
  g.p().queueKey(platform::Key::back, [&](bool taken) { answers.push_back(taken); });
  g.app.frame();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(g.p().native().alertOpen());
  EXPECT_FALSE(g.p().exitRequested());
}

TEST(MenuRecord, FirstLoadCreatesTheRecordAndTakesTheAliasAsName) {
  Game g("ipad", std::string("abcdefghijklmnop"));
  g.app.advanceTo(2000);
  EXPECT_EQ(g.game->records.gameFileName, "game19.dat");
  auto path = std::filesystem::path(g.p().documentsDir()) / "game19.dat";
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Keys may come in any order; each key line is followed by its values.
  std::map<std::string, std::string> lines;
  std::istringstream file(text);
  for (std::string key, values; std::getline(file, key) && std::getline(file, values);) lines[key] = values;
  const std::string scores = "EMPTY,1000,EMPTY,900,EMPTY,800,EMPTY,700,EMPTY,600,EMPTY,500,EMPTY,400,EMPTY,300,EMPTY,200,EMPTY,100";
  EXPECT_EQ(lines, (std::map<std::string, std::string>{{"playerName", "ABCDEFGHIJKL,PLAYER"},
                                                       {"highscores", scores},
                                                       {"highscores2", scores},
                                                       {"achies", "Achi 1,Achi 2,Achi 3,Achi 4,Achi 5,Achi 6,Achi 7,Achi 8"},
                                                       {"vars", "tilesTotal,0"}}));
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(g.game->records.game["playerName"][0].text(), "ABCDEFGHIJKL");
}

TEST(MenuRecord, AnExistingRecordIsKeptAndNotRenamedWithoutALogin) {
  auto dir = std::filesystem::path(::testing::TempDir()) / ("hexlume-menu-record-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "game19.dat") << "playerName\nANNA,PLAYER\nvars\ntilesTotal,420\n";
  Game g("ipad", {}, false, dir.string());
  g.app.advanceTo(2000);
  EXPECT_EQ(g.game->records.game["playerName"][0].text(), "ANNA");
  EXPECT_EQ(g.game->records.game["vars"][1].text(), "420");
  EXPECT_EQ(g.game->records.game["highscores"].size(), 20u);  // missing tables fall back to the defaults
}
