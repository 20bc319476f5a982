// Screenshots of an Arcade game in play, with a power-up, and at game over, on the tablet and
// the tall phone.
#include <filesystem>

#include "modes/arcade/ArcadeFixture.h"

namespace {

// Plays one scripted Arcade game per device and saves a PNG at five points from the start screen
// to game over. The steps share one game, so each picture depends on the taps and misses before
// it, and a failed ASSERT drops the remaining shots. The device name in each file name keeps the
// two runs apart.
std::string shotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

void shoot(const std::string& device) {
  Arcade g(device);
  ASSERT_TRUE(g.app.screenshot(shotPath("arcade-start-" + device + ".png")));
  g.startPlay();
  ASSERT_TRUE(g.waitForTargets(1));
  g.tap(*g.plainTargets().front());
  g.missTimes(2);
  g.app.advance(300);
  ASSERT_TRUE(g.app.screenshot(shotPath("arcade-play-" + device + ".png")));
  int n = g.tickUntilPowerup(3);
  ASSERT_GT(n, 0);
  ASSERT_TRUE(g.app.screenshot(shotPath("arcade-powerup-icon-" + device + ".png")));
  g.tap(*g.tileObject(n));
  // Called directly, so the next shot does not hinge on what the tapped tile gave.
  g.scene->startPowerup(4, 8);
  g.app.advance(600);
  ASSERT_TRUE(g.app.screenshot(shotPath("arcade-powerup-" + device + ".png")));
  g.missTimes(3);
  ASSERT_TRUE(g.state().gameOver);
  g.app.advance(1200);
  ASSERT_TRUE(g.app.screenshot(shotPath("arcade-gameover-" + device + ".png")));
}

}  // namespace

TEST(ArcadeScreenshots, Tablet) { shoot("ipad"); }
TEST(ArcadeScreenshots, TallPhone) { shoot("iphone-tall"); }
