// A place of the scores whose game was kept is watched from the scores overlay: the game plays
// again in the window, in an app of its own, while the player's own game waits beneath.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/ReplayScreenProbe.h"
#include "common/HighscoresProbe.h"
#include "app/ReplayScreen.h"
#include "menu/MainMenu.h"
#include "platform/Files.h"
#include "replay/ReplayFixture.h"
#include "common/SceneState.h"

namespace {

namespace fs = std::filesystem;

std::string shotPath(const std::string& device, const std::string& what) {
  fs::path dir = fs::path(HEXLUME_BINARY_DIR) / "screenshots" / "scores_overlay";
  fs::create_directories(dir);
  return (dir / (what + "-" + device + ".png")).string();
}

// A Classic game played to an entry of the table, then the scores opened from the menu.
struct WatchFromScores : RecordedGame {
  int place = 0;

  explicit WatchFromScores(const std::string& device) : RecordedGame(device, hexlume::GameMode::classic, 8) {
    play(4000);
    leave();
    app.advance(3000);
    const auto& table = game->records.game["highscores"];
    for (int k = 1; k <= 6 && !place; ++k)
      if (table[static_cast<std::size_t>(2 * k - 1)].count() == lastReplay()->result.score) place = k;
    for (int i = 0; i < 100 && !sceneState(app, "menuReady"); ++i) app.advance(100);
    tapNamed("scoresZone");
    app.advance(450);
  }
  hexlume::ReplayScreen& screen() { return hexlume::ReplayScreenProbe::of(*game); }
  std::string watchControl() { return "classicWatch" + std::to_string(place); }
  bool overlayOpen() { return p().scenes().overlayName() == "popScores" && !p().scenes().isChanging(); }
};

TEST(WatchFromScores, AKeptPlaceHasAControlThatPlaysItsGameToItsEndAndBackToTheScores) {
  WatchFromScores g("ipad");
  ASSERT_GT(g.place, 0) << "the game took a place among the six shown";
  ASSERT_TRUE(g.overlayOpen());
  // Only the places with a kept game have one: the defaults of a fresh table have none.
  EXPECT_TRUE(g.shown(g.watchControl()));
  EXPECT_FALSE(g.app.find(g.place == 1 ? "classicWatch2" : "classicWatch1"));
  EXPECT_FALSE(g.app.find("arcadeWatch1"));
  const std::string recordBefore = platform::readTextFile(g.p().documentsDir() + "/game19.dat").value_or("");

  ASSERT_TRUE(g.tapNamed(g.watchControl()));
  g.app.frame();
  ASSERT_TRUE(g.screen().watching());
  platform::Platform& replayed = *hexlume::ReplayScreenProbe::standIn(g.screen());
  g.app.advance(1000);
  EXPECT_EQ(replayed.scenes().currentName(), "game");
  EXPECT_EQ(g.p().shownInstead(), &replayed);

  // The player's touches reach neither the replayed game nor the scores beneath.
  const auto name = g.app.find("scoresNameButton");
  g.tap(*name);
  g.app.frame();
  EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(g.game->highscores));

  // It plays to the end it was recorded with, holds it a moment, and the scores are back as
  // they were, the records untouched.
  for (int i = 0; i < 400 && !hexlume::ReplayScreenProbe::watcher(g.screen())->finished(); ++i) g.app.advance(100);
  ASSERT_TRUE(hexlume::ReplayScreenProbe::watcher(g.screen())->finished());
  EXPECT_TRUE(hexlume::ReplayScreenProbe::watcher(g.screen())->playback().reproduced());
  g.app.advance(hexlume::ReplayScreen::kEndHoldMs + 100);
  EXPECT_FALSE(g.screen().watching());
  EXPECT_EQ(g.p().shownInstead(), nullptr);
  EXPECT_TRUE(g.overlayOpen());
  EXPECT_EQ(platform::readTextFile(g.p().documentsDir() + "/game19.dat").value_or(""), recordBefore);
  EXPECT_TRUE(g.shown(g.watchControl())) << "and it can be watched again";
}

// Escape, the phone's back key and the corner each end the watching at once and leave the
// scores open; P holds the replay's clock.
TEST(WatchFromScores, BackEscapeOrTheCornerEndItAndPauseHoldsIt) {
  WatchFromScores g("iphone");
  ASSERT_GT(g.place, 0);
  struct Way {
    const char* name;
    std::function<void(WatchFromScores&)> end;
  };
  const Way ways[] = {
      {"Escape", [](WatchFromScores& w) { w.app.keyDown(platform::scancode::escape); }},
      {"back key", [](WatchFromScores& w) { w.app.key(platform::Key::back); }},
      {"corner", [](WatchFromScores& w) { ASSERT_TRUE(w.tapNamed("replayBackButton")); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(g.tapNamed(g.watchControl()));
    g.app.advance(500);
    ASSERT_TRUE(g.screen().watching());

    g.app.key(platform::Key::pause);
    g.app.frame();
    const double held = hexlume::ReplayScreenProbe::standIn(g.screen())->getTimer();
    g.app.advance(1000);
    EXPECT_EQ(hexlume::ReplayScreenProbe::standIn(g.screen())->getTimer(), held) << "paused";
    g.app.key(platform::Key::pause);
    g.app.advance(500);
    EXPECT_GT(hexlume::ReplayScreenProbe::standIn(g.screen())->getTimer(), held) << "going on";

    way.end(g);
    g.app.frame();
    EXPECT_FALSE(g.screen().watching());
    g.app.advance(500);
    EXPECT_TRUE(g.overlayOpen()) << "the scores stay open";
  }
}

// Pictures for a person to look at: the watch controls on the scores and the replay that one
// of them plays, on a tablet and a phone.
TEST(WatchFromScores, Screenshots) {
  for (const char* device : {"ipad", "iphone"}) {
    SCOPED_TRACE(device);
    WatchFromScores g(device);
    ASSERT_GT(g.place, 0);
    ASSERT_TRUE(g.app.screenshot(shotPath(device, "scoresWatch")));
    ASSERT_TRUE(g.tapNamed(g.watchControl()));
    g.app.advance(2500);
    ASSERT_TRUE(g.app.screenshot(shotPath(device, "scoresWatching")));
    // What the window shows is the replay's screen: its board, not the scores, is under the middle.
    EXPECT_EQ(hexlume::ReplayScreenProbe::standIn(g.screen())->scenes().currentName(), "game");
  }
}

// A kept file that was damaged after the table was built: one line, and the scores go on.
TEST(WatchFromScores, ADamagedKeptFileIsRefusedWithALine) {
  WatchFromScores g("ipad");
  ASSERT_GT(g.place, 0);
  auto file = g.game->replays.archive().entryFile("highscores", g.place);
  ASSERT_TRUE(file);
  platform::writeWholeFile(*file, "HXRP but no longer a replay");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(g.tapNamed(g.watchControl()));
  g.app.frame();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(g.screen().watching());
  EXPECT_NE(console.find("cannot be watched"), std::string::npos) << console;
  EXPECT_TRUE(g.overlayOpen());
}

}  // namespace
