// Pictures of the scores overlay on a tablet and on phones, for a person to look at; the checks
// catch what would make them wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/scores_overlay/OverlayFixture.h"

using namespace overlay;

namespace {

std::string shotPath(const std::string& device, const std::string& what) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots" / "scores_overlay";
  std::filesystem::create_directories(dir);
  return (dir / (what + "-" + device + ".png")).string();
}

int brightness(platform::headless::Color255 c) { return c.r + c.g + c.b; }

const std::string kRecord =
    "playerName\nADA LOVELACE,PLAYER\n"
    "highscores\nLOVELACEBYRON,48210,ZOË,12500,JOSÉ,1000,EMPTY,900,EMPTY,800,EMPTY,700,EMPTY,600,EMPTY,500,"
    "EMPTY,400,EMPTY,300\n"
    "highscores2\nGRACE,23400,ALAN,9100,EMPTY,800,EMPTY,700,EMPTY,600,EMPTY,500,EMPTY,400,EMPTY,300,EMPTY,200,"
    "EMPTY,100\n"
    "vars\ntilesTotal,0\n";

TEST(ScoresOverlayScreenshots, TablesButtonsAndBack) {
  for (const char* device : {"ipad", "iphone-tall", "iphone", "android"}) {
    SCOPED_TRACE(device);
    Overlay o(device, {}, documentsWith(std::string("hexlume-scores-shot-") + device, kRecord));
    o.open();
    ASSERT_TRUE(o.g.app.screenshot(shotPath(device, "scores")));

    // The buttons are dark with light labels; the panel around them is light.
    platform::Bounds button = o.piece("scoresNameButton")->contentBounds();
    const double midY = (button.yMin + button.yMax) / 2;
    EXPECT_LT(brightness(o.g.app.pixel(button.xMin + 4, midY)), 3 * 80) << "the name button";
    EXPECT_GT(brightness(o.g.app.pixel(button.xMin + 4, button.yMin - 10)), 3 * 200) << "the panel above it";
    // The tables' texts are drawn: somewhere along the first place's score there is ink.
    platform::Bounds score = o.g.app.findText("48,210")->contentBounds();
    int darkest = 3 * 255;
    for (double x = score.xMin; x < score.xMax; x += 1)
      darkest = std::min(darkest, brightness(o.g.app.pixel(x, (score.yMin + score.yMax) / 2)));
    EXPECT_LT(darkest, 3 * 120);

    o.tap("scoresNameButton");
    o.g.app.advance(600);
    ASSERT_TRUE(o.g.app.screenshot(shotPath(device, "scoresNameEntry")));
    o.typeName("grace");
    o.g.app.frame();
    ASSERT_TRUE(o.g.app.screenshot(shotPath(device, "scoresRenamed")));
  }
}

}  // namespace
