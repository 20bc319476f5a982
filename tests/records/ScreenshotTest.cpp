// Pictures of the name panel, the name entry and the two table views on a tablet and a tall
// phone, for a person to look at; the checks below catch what would make them wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/ScoresFixture.h"

using namespace hexlume;

namespace {

std::string shotPath(const std::string& device, const std::string& what) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots" / "scores";
  std::filesystem::create_directories(dir);
  return (dir / (what + "-" + device + ".png")).string();
}

int brightness(platform::headless::Color255 c) { return c.r + c.g + c.b; }

TEST(ScoresScreenshots, NamePanelEntryAndTables) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    SCOPED_TRACE(device);
    Scores s(device);
    s.game->logo->isVisible = false;
    s.game->records.game["playerName"][0] = "ADA";
    HighscoreTable& classic = s.game->records.game["highscores"];
    highscoreAdd(classic, 48210, "LOVELACE-BYRON");
    highscoreAdd(classic, 1000, "JOSÉ");
    highscoreAdd(classic, 12500, "ZOË");

    auto scene = s.p().display().newGroup(s.p().sceneLayer().get());
    NamePanel panel(s.p(), *s.highscores, scene.get());
    panel.show();
    s.app.frame();
    ASSERT_TRUE(s.app.screenshot(shotPath(device, "namePanel")));
    platform::Bounds button = s.app.find("nameButton")->contentBounds();
    const double edgeX = button.xMin + 4, edgeY = (button.yMin + button.yMax) / 2;
    const int onButton = brightness(s.app.pixel(edgeX, edgeY));
    EXPECT_LT(onButton, brightness(s.app.pixel(edgeX, button.yMax + 60))) << "the button shades the background";

    s.tap("nameButton");
    s.app.advance(600);  // the caret blinks once
    ASSERT_TRUE(s.app.screenshot(shotPath(device, "nameEntry")));
    const platform::ScreenMetrics& screen = s.p().screen();
    EXPECT_LT(brightness(s.app.pixel(screen.minVisibleX + 5, screen.maxVisibleY - 5)), 3 * 90) << "dimmed";
    platform::Bounds field = s.app.find("textFieldBox")->contentBounds();
    EXPECT_GT(brightness(s.app.pixel(field.xMax - 10, (field.yMin + field.yMax) / 2)), 3 * 240) << "the field";
    s.type("");
    panel.hide();

    const bool phone = s.game->device.isPhoneClass();
    auto top = s.highscores->buildTableView(s.game->records.game.at("highscores"), scene.get());
    top->x = phone ? 390 : 400;
    top->y = phone ? 20 : 30;
    auto bottom = s.highscores->buildTableView(s.game->records.game.at("highscores2"), scene.get());
    bottom->x = top->x;
    bottom->y = 310;
    s.app.frame();
    ASSERT_TRUE(s.app.screenshot(shotPath(device, "tables")));
    // The sixth row of each table is drawn, and nothing of a seventh.
    auto sixth = s.app.findAll("gridRow6");
    ASSERT_EQ(sixth.size(), 2u);
    // Only the blank header of the lower table reaches into the upper one.
    EXPECT_LT(sixth[0]->contentBounds().yMax, s.app.findAll("gridRow1")[1]->contentBounds().yMin);
    EXPECT_LT(bottom->contentBounds().yMax, screen.maxVisibleY);
    EXPECT_TRUE(s.app.findAll("gridRow7").empty());
  }
}

}  // namespace
