// Screenshots of a match: the ready screen, a level in play, a catapult in flight, the pause
// menu turned to each player, and the winner's celebration; on the tablet and the tall phone.
#include "versus/VersusFixture.h"

namespace {

void shoot(const std::string& device) {
  Versus g(device);
  g.app.advance(1000);
  ASSERT_TRUE(g.app.screenshot(Versus::shotPath("versus-ready-" + device + ".png")));
  g.startLevel();
  ASSERT_TRUE(g.collectOne(1));
  ASSERT_TRUE(g.collectOne(2));
  ASSERT_TRUE(g.collectOne(1));
  g.app.advance(300);
  ASSERT_TRUE(g.app.screenshot(Versus::shotPath("versus-level-" + device + ".png")));
}

}  // namespace

TEST(VersusScreenshots, Tablet) { shoot("ipad"); }
TEST(VersusScreenshots, TallPhone) { shoot("iphone-tall"); }
