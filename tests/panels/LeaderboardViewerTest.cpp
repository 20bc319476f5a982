// The game's leaderboard viewer, opened from the scores overlay as a player opens it: the
// boards of the player's edition, the week first, his place highlighted, the achievements, the
// back strip, the back key and the keyboard; and pictures of it on a tablet and a phone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ReplayScreen.h"
#include "common/LeaderboardViewerProbe.h"
#include "common/LeaderboardsProbe.h"
#include "common/ReplayScreenProbe.h"
#include "menu/scores_overlay/OverlayFixture.h"
#include "platform/Files.h"
#include "panels/LeaderboardViewer.h"
#include "platform/Keyboard.h"

using namespace overlay;
using platform::LeaderboardEntry;
using platform::LeaderboardPage;
using platform::LeaderboardScope;
using Tab = hexlume::LeaderboardViewer::Tab;

namespace {

std::string shotPath(const std::string& device, const std::string& what) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots" / "leaderboard_viewer";
  std::filesystem::create_directories(dir);
  return (dir / (what + "-" + device + ".png")).string();
}

// A busy board: ten ahead of the player, who stands 14th between two neighbours each side.
LeaderboardPage busyBoard(const std::string& category, LeaderboardScope scope) {
  const char* names[] = {"GRACE", "ALAN", "ZOË", "JOSÉ", "KATHERINE", "LINUS", "BARBARA", "DENNIS", "RADIA", "KEN"};
  LeaderboardPage page{category, scope, {}, {}};
  // Every other one checked by its replay; the service keeps the replays of the first five.
  for (int i = 0; i < 10; ++i)
    page.top.push_back({i + 1, names[i], 98000 - i * 7300, false, i % 2 == 0, 100 + i, i < 5});
  for (int r = 12; r <= 16; ++r) page.aroundPlayer.push_back({r, r == 14 ? "ADA" : "P" + std::to_string(r), 20000 - r * 300, r == 14});
  return page;
}

struct Viewer : Overlay {
  explicit Viewer(const std::string& device) : Overlay(device, std::string("Ada")) {}
  hexlume::LeaderboardViewer& viewer() { return g.game->leaderboardViewer; }
  platform::RecordingGameService& service() { return g.app.gameService(); }
  // The scores overlay's leaderboard button, and the card's slide.
  void openViewer() {
    open();
    tap("leaderboardButton");
    g.app.advance(600);
  }
  static platform::Point centre(const platform::DisplayObject& o) {
    platform::Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  // Touches the middle of the named object that takes touches; false when none is on screen.
  bool tapNamed(const std::string& name) {
    for (auto& o : g.app.findAll(name))
      if (o->receivesTouches() && HeadlessPlatform::isShown(*o)) {
        platform::Point at = centre(*o);
        g.app.touch(at.x, at.y);
        return true;
      }
    return false;
  }
  std::vector<std::string> texts(const std::string& name) {
    std::vector<std::string> out;
    for (auto& o : g.app.findAll(name))
      if (auto t = std::dynamic_pointer_cast<platform::Text>(o); t && HeadlessPlatform::isShown(*t)) out.push_back(t->text());
    return out;
  }
  std::string status() {
    auto shown = texts("viewerStatus");
    return shown.empty() ? "" : shown.front();
  }
};

TEST(LeaderboardViewer, EachTabAndScopeAsksForItsBoardOfTheEditionAndShowsItsAnswer) {
  struct Case {
    const char* device;
    const char* tab;  // the tab's name, touched before the scope
    const char* scopeName;
    std::string category;
    LeaderboardScope scope;
  };
  const Case cases[] = {
      {"ipad", "viewerBoardClassic", "viewerScopeWeek", "com.korvani.lumHD", LeaderboardScope::week},
      {"ipad", "viewerBoardLevel", "viewerScopeToday", "com.korvani.lumHDLevel", LeaderboardScope::today},
      {"ipad", "viewerBoardArcade", "viewerScopeAllTime", "com.korvani.lumHDArcade", LeaderboardScope::allTime},
      {"iphone-tall", "viewerBoardClassic", "viewerScopeAllTime", "com.korvani.lum", LeaderboardScope::allTime},
      {"iphone-tall", "viewerBoardArcade", "viewerScopeWeek", "com.korvani.lumArcade", LeaderboardScope::week},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.tab + " " + c.scopeName);
    Viewer v(c.device);
    v.service().scriptLeaderboard(busyBoard(c.category, c.scope));
    v.openViewer();
    // It opens on the week's Classic score board, whatever was shown last time.
    EXPECT_EQ(hexlume::LeaderboardViewerProbe::tab(v.viewer()), Tab::classicScore);
    EXPECT_EQ(hexlume::LeaderboardViewerProbe::scope(v.viewer()), LeaderboardScope::week);
    ASSERT_TRUE(v.tapNamed(c.tab));
    ASSERT_TRUE(v.tapNamed(c.scopeName));
    v.g.app.frame();
    auto asked = v.service().callsOf("requestLeaderboard");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().id, c.category);
    EXPECT_EQ(asked.back().scope, platform::leaderboardScopeName(c.scope));
    v.g.app.frame();
    // Ten best, a gap, and the player's neighbours with his own row highlighted.
    std::vector<std::string> ranks = v.texts("viewerRank");
    EXPECT_EQ(ranks, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "13", "14",
                                               "15", "16"}));
    EXPECT_EQ(v.texts("viewerValue").front(), "98,000");
    EXPECT_EQ(v.g.app.findAll("viewerPlayerRow").size(), 1u);
    EXPECT_TRUE(v.g.shown("viewerGap"));
    EXPECT_EQ(v.status(), "");
  }
}

TEST(LeaderboardViewer, LoadingNoScoresNoConnectionAndAStaleAnswerDropped) {
  Viewer v("ipad");
  v.open();
  v.g.game->leaderboards.showLeaderboards();  // what the leaderboard button does, between frames
  EXPECT_EQ(v.status(), "L O A D I N G") << "until the service answers";
  v.g.app.frame();
  v.g.app.frame();
  EXPECT_EQ(v.status(), "N O  S C O R E S  Y E T");
  EXPECT_TRUE(v.texts("viewerRank").empty());
  v.g.app.advance(600);  // the card has come to rest

  v.service().scriptUnreachable(true);
  ASSERT_TRUE(v.tapNamed("viewerScopeToday"));
  v.g.app.frame();
  v.g.app.frame();
  EXPECT_EQ(v.status(), "N O  C O N N E C T I O N");

  // Two choices in one frame: only the answer to the last one shows.
  v.service().scriptUnreachable(false);
  v.service().scriptLeaderboard(busyBoard("com.korvani.lumHDArcade", LeaderboardScope::today));
  platform::Point level = v.centre(*v.g.app.find("viewerBoardLevel"));
  platform::Point arcade = v.centre(*v.g.app.find("viewerBoardArcade"));
  v.g.app.touches({level, arcade});
  v.g.app.frame();
  v.g.app.frame();
  EXPECT_EQ(hexlume::LeaderboardViewerProbe::tab(v.viewer()), Tab::arcade);
  EXPECT_EQ(v.texts("viewerRank").size(), 15u);
  EXPECT_EQ(v.texts("viewerAlias").front(), "GRACE");
}

TEST(LeaderboardViewer, AchievementsShowTheirProgressAndHideTheScopes) {
  Viewer v("ipad");
  v.service().scriptAchievements({{"hexlumeHD.gamma", 100}, {"hexlumeHD.prisma", 49.8}, {"hexlume.aura", 100}});
  v.openViewer();
  ASSERT_TRUE(v.tapNamed("viewerAchievements"));
  v.g.app.frame();
  v.g.app.frame();
  EXPECT_EQ(v.service().countOf("requestAchievements"), 1);
  std::vector<std::string> names = v.texts("viewerAchievement");
  ASSERT_EQ(names.size(), 21u) << "every achievement of the game, reached or not";
  EXPECT_EQ(names.front(), "P R E C I S E");
  std::vector<std::string> percents = v.texts("viewerAchievementPercent");
  EXPECT_EQ(percents[14], "100 %");  // gamma
  EXPECT_EQ(percents[15], "49 %");   // prisma: not there yet
  EXPECT_EQ(percents[17], "0 %") << "aura of the phone edition is not this edition's";
  EXPECT_EQ(v.g.app.findAll("viewerAchievementBar").size(), 2u);
  EXPECT_FALSE(v.g.shown("viewerScopeWeekText"));
  EXPECT_FALSE(v.tapNamed("viewerScopeWeek")) << "no scope to touch";
  ASSERT_TRUE(v.tapNamed("viewerBoardClassic"));
  v.g.app.frame();
  EXPECT_TRUE(v.g.shown("viewerScopeWeekText"));
}

TEST(LeaderboardViewer, BackStripBackKeyAndEscapeCloseItAndTheScoresStay) {
  enum class Way { strip, backKey, escape };
  for (Way way : {Way::strip, Way::backKey, Way::escape}) {
    SCOPED_TRACE(static_cast<int>(way));
    Viewer v("ipad");
    v.openViewer();
    ASSERT_TRUE(v.viewer().isOpen());
    ASSERT_TRUE(hexlume::LeaderboardsProbe::viewerOpen(v.g.game->leaderboards));
    if (way == Way::strip) {
      auto strip = v.g.app.find("viewerBackStrip");
      platform::Point at = v.centre(*strip);
      v.g.app.touch(at.x, at.y);
    } else if (way == Way::backKey) {
      v.g.app.key(platform::Key::back);
    } else {
      v.g.app.keys({platform::scancode::escape});
    }
    v.g.app.advance(600);
    EXPECT_FALSE(v.viewer().isOpen());
    EXPECT_FALSE(hexlume::LeaderboardsProbe::viewerOpen(v.g.game->leaderboards)) << "the dismissal clears the flag";
    EXPECT_FALSE(v.g.shown("viewerBackStrip"));
    EXPECT_EQ(v.g.p().scenes().overlayName(), "popScores");
    EXPECT_TRUE(v.g.shown("leaderboardButton"));
  }
}

TEST(LeaderboardViewer, TheFocusRingWalksItsTabsAndReturnPressesThem) {
  Viewer v("ipad");
  v.openViewer();
  std::vector<std::string> reachable;
  for (auto& b : v.g.p().keyboard().reachableButtons()) reachable.push_back(b->name);
  for (const char* name : {"viewerBoardClassic", "viewerBoardLevel", "viewerBoardArcade", "viewerAchievements",
                           "viewerScopeWeek", "viewerScopeToday", "viewerScopeAllTime"})
    EXPECT_NE(std::find(reachable.begin(), reachable.end(), name), reachable.end()) << name;
  EXPECT_EQ(std::find(reachable.begin(), reachable.end(), "leaderboardButton"), reachable.end())
      << "the scores beneath are out of reach while the card shows";
  // Tab to the Level board and press it.
  for (int i = 0; i < 8 && !(v.g.p().keyboard().focused() && v.g.p().keyboard().focused()->name == "viewerBoardLevel"); ++i) {
    v.g.app.keys({platform::scancode::tab});
    v.g.app.frame();
  }
  ASSERT_TRUE(v.g.p().keyboard().focused());
  ASSERT_EQ(v.g.p().keyboard().focused()->name, "viewerBoardLevel");
  v.g.app.keys({platform::scancode::returnKey});
  v.g.app.advance(100);
  EXPECT_EQ(hexlume::LeaderboardViewerProbe::tab(v.viewer()), Tab::classicLevel);
}

// Ticks mark the checked scores wherever they stand; the best entries whose replay the service
// keeps have a play mark, which fetches the replay and plays it in the window. A replay that
// cannot be read, or none at all, gets a console line and the viewer goes on.
TEST(LeaderboardViewer, VerifiedScoresAreTickedAndABestEntrysReplayPlays) {
  Viewer v("ipad");
  LeaderboardPage page = busyBoard("com.korvani.lumHD", LeaderboardScope::week);
  page.aroundPlayer[1].verified = true;  // 13th, below the best entries: ticked, not playable
  page.aroundPlayer[1].hasReplay = true;
  page.aroundPlayer[1].scoreId = 77;
  v.service().scriptLeaderboard(page);
  const std::string game = platform::readTextFile(std::filesystem::path(HEXLUME_SOURCE_DIR) /
                                                  "fuzz/corpus/replay_file/classic-ipad.hxr").value_or("");
  ASSERT_FALSE(game.empty());
  v.service().scriptReplay(100, game);
  v.service().scriptReplay(101, game.substr(0, game.size() / 2));  // cut short on the way
  v.openViewer();
  EXPECT_EQ(v.g.app.findAll("viewerVerified").size(), 2u * (5 + 1)) << "two strokes for each of six ticks";
  for (int rank : {1, 2, 5}) EXPECT_TRUE(v.g.shown("viewerWatch" + std::to_string(rank))) << rank;
  for (int rank : {6, 13, 14}) EXPECT_FALSE(v.g.app.find("viewerWatch" + std::to_string(rank))) << rank;

  hexlume::ReplayScreen& screen = hexlume::ReplayScreenProbe::of(*v.g.game);
  struct Case {
    const char* what;
    const char* control;
    bool plays;
    const char* line;
  };
  const Case cases[] = {
      {"a whole replay", "viewerWatch1", true, ""},
      {"a replay cut short", "viewerWatch2", false, "cannot be watched"},
      {"none kept after all", "viewerWatch3", false, "no replay came"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(v.tapNamed(c.control));
    v.g.app.advance(100);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen.watching(), c.plays);
    EXPECT_NE(console.find(c.line), std::string::npos) << console;
    if (c.plays) {
      EXPECT_EQ(v.service().callsOf("requestReplay").back().value, 100);
      v.g.app.advance(1500);
      EXPECT_EQ(hexlume::ReplayScreenProbe::standIn(screen)->scenes().currentName(), "game");
      v.g.app.key(platform::Key::back);
      v.g.app.advance(100);
      EXPECT_FALSE(screen.watching());
    }
    EXPECT_TRUE(v.viewer().isOpen()) << "the viewer is where the player left it";
  }
}

TEST(LeaderboardViewerScreenshots, BoardsAndAchievementsOnATabletAndAPhone) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    SCOPED_TRACE(device);
    Viewer v(device);
    const std::string word = std::string(device) == "ipad" ? "lumHD" : "lum";
    const std::string prefix = std::string(device) == "ipad" ? "hexlumeHD." : "hexlume.";
    v.service().scriptLeaderboard(busyBoard("com.korvani." + word, LeaderboardScope::week));
    v.service().scriptAchievements({{prefix + "gamma", 100}, {prefix + "prisma", 49.8}, {prefix + "chroma", 24.9},
                                    {prefix + "double", 100}, {prefix + "precise", 100}});
    v.openViewer();
    v.g.app.advance(1300);  // the back strip's flash has faded
    ASSERT_TRUE(v.g.app.screenshot(shotPath(device, "viewerBoard")));
    ASSERT_TRUE(v.tapNamed("viewerAchievements"));
    v.g.app.advance(100);
    ASSERT_TRUE(v.g.app.screenshot(shotPath(device, "viewerAchievements")));
    // The card is dark and its chosen tab light: the words are drawn, not only laid out.
    platform::Bounds title = v.g.app.find("viewerAchievementsText")->contentBounds();
    int brightest = 0;
    for (double x = title.xMin; x < title.xMax; x += 1) {
      auto c = v.g.app.pixel(x, (title.yMin + title.yMax) / 2);
      brightest = std::max(brightest, c.r + c.g + c.b);
    }
    EXPECT_GT(brightest, 3 * 180);
  }
}

}  // namespace
