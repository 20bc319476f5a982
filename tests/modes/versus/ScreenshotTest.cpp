// Screenshots of a match: the ready screen, a level in play, a catapult in flight, the pause
// menu turned to each player, and the winner's celebration; on the tablet and the tall phone.
#include "modes/versus/VersusFixture.h"

namespace {

void shoot(const std::string& device) {
  auto path = [&](const std::string& what) { return Versus::shotPath("versus-" + what + "-" + device + ".png"); };
  Versus g(device);
  g.app.advance(1000);
  ASSERT_TRUE(g.app.screenshot(path("ready")));
  g.startLevel();
  ASSERT_TRUE(g.collectOne(1));
  ASSERT_TRUE(g.collectOne(2));
  ASSERT_TRUE(g.collectOne(1));
  g.app.advance(300);
  ASSERT_TRUE(g.app.screenshot(path("level")));

  ASSERT_TRUE(g.waitFor([&] { return !g.scene->catapults().empty(); }, 30000));
  ASSERT_TRUE(g.app.screenshot(path("catapult")));
  g.tap(*g.tileRecord(1, g.scene->catapults().front().tileNumber).object);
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

TEST(VersusScreenshots, Tablet) { shoot("ipad"); }
TEST(VersusScreenshots, TallPhone) { shoot("iphone-tall"); }
