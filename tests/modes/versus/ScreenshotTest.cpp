// Screenshots of a match: the ready screen, a level in play, a catapult in flight, the pause
// menu turned to each player, and the winner's celebration; on the tablet, the tall phone and
// the desktop.
#include "modes/versus/VersusFixture.h"

namespace {

void shoot(const platform::DeviceProfile& screen, const std::string& name) {
  auto path = [&](const std::string& what) { return Versus::shotPath("versus-" + what + "-" + name + ".png"); };
  Versus g(screen);
  g.app.advance(1000);
  ASSERT_TRUE(g.app.screenshot(path("ready")));
  g.startLevel();
  ASSERT_TRUE(g.collectOne(1));
  ASSERT_TRUE(g.collectOne(2));
  ASSERT_TRUE(g.collectOne(1));
  g.app.advance(300);
  ASSERT_TRUE(g.app.screenshot(path("level")));

  // A catapult of the left player that can fly: its tile's mirror still plays and the right
  // player has a collected tile for it to bring back.
  int catapultTile = 0;
  auto flyable = [&] {
    for (const auto& c : g.catapults()) {
      if (c.fromPlayer != 1) continue;
      const auto& mirror = g.tileRecord(2, c.tileNumber);
      bool collected = false;
      for (int n = 1; n <= 16; ++n) collected = collected || g.tileRecord(2, n).isCollected;
      if (mirror.isChanging && !mirror.isCollected && !mirror.isBlocked && collected) return catapultTile = c.tileNumber;
    }
    return 0;
  };
  // (the left player's taps may have taken back what the right one had collected)
  if (g.state().collected[2] == 0) {
    ASSERT_TRUE(g.collectOne(2, false));
  }
  ASSERT_TRUE(g.waitFor([&] { return flyable() != 0; }, 30000));
  ASSERT_TRUE(g.app.screenshot(path("catapult")));
  g.tap(*g.tileRecord(1, catapultTile).object);
  g.app.advance(250);
  ASSERT_TRUE(g.shown("flyingTile"));
  ASSERT_TRUE(g.app.screenshot(path("catapult-flight")));
  g.app.advance(500);

  for (int side : {1, 2}) {
    ASSERT_TRUE(g.tapNamed(g.id(side) + "PauseZone"));
    g.app.advance(700);
    ASSERT_TRUE(g.app.screenshot(path("pause" + std::to_string(side))));
    ASSERT_TRUE(g.tapNamed("continueButton"));
    g.app.advance(700);
  }

  for (int level = 0; level < 3; ++level) {
    if (level > 0) g.startLevel();
    ASSERT_TRUE(g.winLevel(2));
  }
  g.app.advance(1200);
  ASSERT_TRUE(g.app.screenshot(path("win")));
}

}  // namespace

TEST(VersusScreenshots, Tablet) { shoot(*platform::findProfile("ipad"), "ipad"); }
TEST(VersusScreenshots, TallPhone) { shoot(*platform::findProfile("iphone-tall"), "iphone-tall"); }
// Side by side before a monitor: the window as itself, and a 2560 x 1440 one.
TEST(VersusScreenshots, Desktop) { shoot(*platform::findProfile("desktop"), "desktop"); }
TEST(VersusScreenshots, WideDesktop) { shoot(platform::desktopProfile(2560, 1440, 1440.0 / 768), "desktop-2560x1440"); }
