// Screenshots of a level in play and of a combo, on the tablet and the tall phone.
#include <filesystem>

#include "modes/classic/ClassicFixture.h"

namespace {

// Creates the folder on each call, which does nothing once it exists, so any shot can come first
// in a fresh build tree.
std::string shotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Returns void because ASSERT_TRUE leaves the function by a plain return; a failed step therefore
// skips the remaining pictures of that device.
void shoot(const std::string& device) {
  Classic g(device);
  ASSERT_TRUE(g.app.screenshot(shotPath("classic-start-" + device + ".png")));
  g.startLevel();
  ASSERT_TRUE(g.waitForTargets(3));
  g.tap(*g.tilesShowing(g.target()).front());
  g.app.advance(300);
  ASSERT_TRUE(g.app.screenshot(shotPath("classic-level-" + device + ".png")));
  ASSERT_TRUE(g.waitForTargets(2));
  auto targets = g.tilesShowing(g.target());
  // Both points go in one call, so the two taps land together and make the combo; the wait for two
  // targets keeps index 1 valid.
  g.app.touches({Classic::centre(*targets[0]), Classic::centre(*targets[1])});
  g.app.advance(270);  // the text stands at scale 2 for 150 ms
  ASSERT_TRUE(g.textShown("C O M B O  x 2"));
  ASSERT_TRUE(g.app.screenshot(shotPath("classic-combo-" + device + ".png")));
  g.scene->startPowerup(4, 8);
  g.app.advance(600);
  ASSERT_TRUE(g.app.screenshot(shotPath("classic-powerup-" + device + ".png")));
  g.state().timeCounter = 0;
  g.app.advance(1000);
  g.app.advance(1000);
  ASSERT_TRUE(g.textShown("G A M E  O V E R"));
  ASSERT_TRUE(g.app.screenshot(shotPath("classic-gameover-" + device + ".png")));
}

}  // namespace

TEST(ClassicScreenshots, Tablet) { shoot("ipad"); }
TEST(ClassicScreenshots, TallPhone) { shoot("iphone-tall"); }
