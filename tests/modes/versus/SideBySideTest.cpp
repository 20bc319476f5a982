// Versus before a monitor: the two players sit side by side, so both boards stand upright in
// their halves with every text the right way up, and each board's tiles lie in the rows the
// player's keys have. A device lying between the players keeps its boards turned to them.
#include "modes/versus/VersusFixture.h"

namespace {

// The content-space angle of an object: its own rotation and its groups'.
double turn(const platform::DisplayObject& o) {
  double r = 0;
  for (const platform::DisplayObject* p = &o; p; p = p->parent().get()) r += p->rotation;
  return std::fmod(r + 360, 360);
}

platform::DeviceProfile named(const std::string& device) { return *platform::findProfile(device); }

}  // namespace

TEST(VersusSideBySide, AMonitorShowsBothBoardsUprightADeviceBetweenThePlayersTurnsThem) {
  struct Case {
    const char* what;
    platform::DeviceProfile screen;
    bool upright;
  } cases[] = {
      {"the window as itself", named("desktop"), true},
      {"a wide window", platform::desktopProfile(2560, 1440, 1440.0 / 768), true},
      {"a browser page without a touch screen", platform::browserProfile(1280, 800, 1, false), true},
      {"a browser page on a touch tablet", platform::browserProfile(1024, 768, 2, true), false},
      {"the tablet", named("ipad"), false},
      {"the tall phone", named("iphone-tall"), false},
  };
  for (const auto& c : cases) {
    Versus g(c.screen);
    g.ready();
    ASSERT_NE(g.tile(1, 1), nullptr) << c.what;
    const platform::ScreenMetrics& m = g.p().screen();
    for (int player : {1, 2}) {
      const std::string id = g.id(player);
      for (const char* name : {"Prompt", "ReadyLabel", "TargetHex"})
        EXPECT_EQ(turn(*g.app.find(id + name)) == 0, c.upright) << c.what << ": " << id << name;
      if (!c.upright) continue;
      EXPECT_EQ(turn(*g.app.find(id + "Result")), 0) << c.what;
      EXPECT_EQ(turn(*g.app.find(id + "PauseButton")), 0) << c.what;
      // Every tile in the player's own half, on the screen, clear of the divider.
      for (int n = 1; n <= 16; ++n) {
        platform::Bounds b = g.tile(player, n)->contentBounds();
        EXPECT_TRUE(player == 1 ? b.xMin >= m.minVisibleX && b.xMax <= 502 : b.xMin >= 522 && b.xMax <= m.maxVisibleX)
            << c.what << ": " << id << "tile" << n;
        EXPECT_TRUE(b.yMin >= m.minVisibleY && b.yMax <= m.maxVisibleY) << c.what;
      }
      // The rows of 5, 6 and 5 from the top, each from the left, as W E R T Y / A S D F G H /
      // Z X C V B (and 8 9 0 - = / U I O P [ ] / J K L ; ') lie on the keyboard.
      const int firsts[] = {1, 6, 12, 17};
      for (int row = 0; row < 3; ++row) {
        for (int n = firsts[row]; n + 1 < firsts[row + 1]; ++n)
          EXPECT_LT(Versus::centre(*g.tile(player, n)).x, Versus::centre(*g.tile(player, n + 1)).x) << c.what << n;
        if (row < 2) {
          EXPECT_LT(Versus::centre(*g.tile(player, firsts[row])).y, Versus::centre(*g.tile(player, firsts[row + 1])).y)
              << c.what << row;
        }
      }
    }
    // Each pause button in the lower outer corner of its player's half.
    if (c.upright) {
      EXPECT_LT(g.app.find("p1PauseZone")->x, 512) << c.what;
      EXPECT_GT(g.app.find("p2PauseZone")->x, 512) << c.what;
      EXPECT_GT(g.app.find("p2PauseZone")->y, 384) << c.what;
    }
  }
}

// The keys tap the tile under them on the upright boards, and a touch between two neighbours
// of the smaller board taps at most one of them.
TEST(VersusSideBySide, TheKeysAndTouchesPlayTheUprightBoards) {
  Versus g("desktop");
  g.startLevel();
  std::vector<std::string> touched;
  for (int player : {1, 2})
    for (int n = 1; n <= 16; ++n) {
      auto t = g.tile(player, n);
      ASSERT_TRUE(t);
      t->addTouchListener([&touched, name = t->name](const platform::TouchEvent& e) {
        if (e.phase == platform::TouchPhase::began) touched.push_back(name);
        return false;
      });
    }
  g.app.keys({platform::scancode::letter('w'), platform::scancode::digit1 + 7, platform::scancode::letter('b'),
              platform::scancode::apostrophe});
  EXPECT_EQ(touched, (std::vector<std::string>{"p1tile1", "p2tile1", "p1tile16", "p2tile16"}));
  touched.clear();
  platform::Point a = Versus::centre(*g.tile(1, 7)), b = Versus::centre(*g.tile(1, 8));
  g.app.touch((a.x + b.x) / 2, (a.y + b.y) / 2);
  EXPECT_LE(g.scene->board(1).tile(7)->isCollected + g.scene->board(1).tile(8)->isCollected, 1);
}
