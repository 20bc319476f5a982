// The six-row table view of a highscore table, as the scores overlay shows it.
#include <gtest/gtest.h>

#include "records/ScoresFixture.h"
#include "records/ScoreGrid.h"

using namespace hexlume;

namespace {

std::vector<std::string> rowTexts(const platform::Group& row) {
  std::vector<std::string> texts;
  for (const auto& child : row.children())
    if (auto text = std::dynamic_pointer_cast<platform::Text>(child)) texts.push_back(text->text());
  return texts;
}

const platform::Group& rowOf(const platform::Group& view, std::size_t index) {
  return dynamic_cast<const platform::Group&>(*view.child(index));
}

TEST(TableView, ShowsPlacesOneToSixWithShortNamesAndGroupedScores) {
  Scores s;
  HighscoreTable table = defaultHighscoreTable();
  table[0] = "ABCDEFGHIJKL";  // more than 8 letters
  table[1] = 1234567;
  table[2] = "ÉÉÉÉÉ";         // 10 bytes: four whole characters fit
  table[4] = "ABCDEFGÉ";      // the 8th byte would split the É
  table[5] = "800";           // a score as loaded from the file
  table[10] = "";             // the empty name is a name too
  auto view = s.highscores->buildTableView(table);
  ASSERT_EQ(view->numChildren(), 7u);
  EXPECT_EQ(view->child(0)->name, "gridHeader");
  EXPECT_EQ(rowTexts(rowOf(*view, 0)), (std::vector<std::string>{" ", "", ""}));
  const std::vector<std::vector<std::string>> expected = {
      {"1", "ABCDEFGH", "1,234,567"}, {"2", "ÉÉÉÉ", "900"}, {"3", "ABCDEFG", "800"},
      {"4", "EMPTY", "700"},          {"5", "EMPTY", "600"}, {"6", "", "500"}};
  for (std::size_t place = 1; place <= 6; ++place) {
    EXPECT_EQ(view->child(place)->name, "gridRow" + std::to_string(place));
    EXPECT_EQ(rowTexts(rowOf(*view, place)), expected[place - 1]) << place;
  }
  EXPECT_FALSE(s.app.find("gridRow7"));

  // Accented capitals stand taller, yet on the same line as the rest of their row.
  const platform::Group& second = rowOf(*view, 2);
  auto bottomOf = [&](std::size_t child) { return second.child(child)->contentBounds().yMax; };
  EXPECT_DOUBLE_EQ(bottomOf(3), bottomOf(1));
  EXPECT_DOUBLE_EQ(bottomOf(5), bottomOf(1));
}

TEST(TableView, FirstStartShowsSixEmptyPlacesFromOneThousand) {
  Scores s;
  auto view = s.highscores->buildTableView(s.game->records.game.at("highscores"));
  EXPECT_EQ(rowTexts(rowOf(*view, 1)), (std::vector<std::string>{"1", "EMPTY", "1,000"}));
  EXPECT_EQ(rowTexts(rowOf(*view, 6)), (std::vector<std::string>{"6", "EMPTY", "500"}));
  // Right-aligned, the digits line up: 1,000 over 900.
  auto scoreEdge = [&](int place) { return rowOf(*view, place).child(5)->contentBounds().xMax; };
  EXPECT_DOUBLE_EQ(scoreEdge(1), scoreEdge(2));
  EXPECT_DOUBLE_EQ(scoreEdge(1), scoreEdge(6));
}

TEST(TableView, CellsAndTextsFollowTheDesignOfEachDeviceClass) {
  struct Case {
    const char* device;
    double scale, headerHeight, rowHeight, nameLeft, scoreRight, fontSize;
  };
  // Names at a quarter of the 260 (200) wide column past its left edge; scores end at three
  // quarters of theirs, 150 (75) wide.
  const Case cases[] = {{"ipad", 1, 80, 40, 10 + 2 + 65, 270 + 112.5, 25},
                        {"iphone-tall", 1.6, 40, 25, 10 + 2 + 50, 210 + 56.25, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Scores s(c.device);
    auto view = s.highscores->buildTableView(s.game->records.game.at("highscores"));
    view->x = 400;
    view->y = 30;
    EXPECT_DOUBLE_EQ(view->xScale, c.scale);
    const platform::Group& third = rowOf(*view, 3);
    auto text = [&](int column) { return std::dynamic_pointer_cast<platform::Text>(third.child(2 * column - 1)); };
    const double rowTop = c.headerHeight + 2 * c.rowHeight;
    EXPECT_DOUBLE_EQ(text(2)->contentBounds().xMin, 400 + c.scale * c.nameLeft);
    EXPECT_DOUBLE_EQ(text(3)->contentBounds().xMax, 400 + c.scale * c.scoreRight);
    EXPECT_DOUBLE_EQ(text(2)->contentBounds().yMin, 30 + c.scale * (rowTop + 11));
    EXPECT_DOUBLE_EQ(text(1)->contentBounds().xMin, 400 + c.scale * (text(1)->width() / 2 + 32));
    EXPECT_DOUBLE_EQ(text(2)->size(), c.fontSize);
    EXPECT_EQ(text(2)->fill, platform::Color::rgb255(0, 0, 0));

    // The cell behind the name: inset by 2, drawn invisible.
    auto cell = std::dynamic_pointer_cast<platform::Rect>(third.child(2));
    platform::Bounds box = cell->contentBounds();
    EXPECT_DOUBLE_EQ(box.yMin, 30 + c.scale * (rowTop + 2));
    EXPECT_DOUBLE_EQ(box.yMax, 30 + c.scale * (rowTop + c.rowHeight - 2));
    EXPECT_DOUBLE_EQ(cell->fill.a, 0);
    EXPECT_DOUBLE_EQ(cell->stroke.a, 0);
    EXPECT_DOUBLE_EQ(cell->strokeWidth, 2);
  }
}

}  // namespace
