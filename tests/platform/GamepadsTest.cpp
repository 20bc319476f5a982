// Gamepads on a board and in menus: the cursor walks the tiles, A taps, the combo button
// collects tiles that land in one frame; away from a board the pad works the focus ring.
#include <gtest/gtest.h>

#include <sstream>

#include "TileBoard.h"
#include "platform/headless/ScriptRunner.h"

using namespace platform;

namespace {

struct GamepadsTest : TileBoardTest {
  // Small tiles, the second player's board beside the first; each tile keeps its touches.
  void board(std::vector<std::string> prefixes) {
    showBoard(std::move(prefixes), {.left = 100, .top = 250, .stepX = 60, .stepY = 60, .size = 40, .nextBoardX = 500},
              [this](const std::string& tile, const TouchEvent& e) {
                log.push_back(tile + ":" + phaseName(e.phase));
                return true;
              });
  }
  void press(int player, PadButton b) {
    p.queuePadButton(player, b, true);
    p.queuePadButton(player, b, false);
    app.frame();
  }
  std::vector<std::string> began() {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.find(":began") != std::string::npos) out.push_back(l.substr(0, l.find(':')));
    return out;
  }
};

}  // namespace

TEST_F(GamepadsTest, TheCursorWalksTheTilesAndATapsTheOneUnderIt) {
  board({"tile"});
  struct Step {
    PadButton button;
    int tile;  // where the cursor is after it
  } steps[] = {{PadButton::a, 9},      {PadButton::left, 8},  {PadButton::left, 7},  {PadButton::left, 6},
               {PadButton::left, 6},   {PadButton::up, 1},    {PadButton::right, 2}, {PadButton::down, 7},
               {PadButton::down, 12},  {PadButton::right, 13}, {PadButton::up, 7},
               {PadButton::right, 8}};
  for (const Step& s : steps) {
    press(1, s.button);
    EXPECT_EQ(p.gamepads().cursorTile(1), s.tile);
  }
  EXPECT_EQ(began(), (std::vector<std::string>{"tile9"}));  // only A taps
  ASSERT_TRUE(app.find("padCursor1"));
  EXPECT_TRUE(app.find("padCursor1")->isVisible);
  press(1, PadButton::a);
  EXPECT_EQ(began(), (std::vector<std::string>{"tile9", "tile8"}));
  // A panel in front of the board: the pad works the panel, the cursor goes.
  auto panel = rect(512, 384, 1024, 768, "panel", p.topLayer().get());
  listen(panel, true);
  app.frame();
  EXPECT_EQ(p.gamepads().cursorTile(1), 0);
  log.clear();
  press(1, PadButton::a);
  EXPECT_TRUE(began().empty() || began().front() == "panel") << "no tile through the panel";
}

TEST_F(GamepadsTest, HoldingTheComboButtonCollectsTilesThatLandInOneFrame) {
  board({"tile"});
  press(1, PadButton::a);  // tile 9
  log.clear();
  p.queuePadButton(1, PadButton::combo, true);
  app.frame();
  press(1, PadButton::a);      // 9 marked
  press(1, PadButton::right);  // 10
  press(1, PadButton::a);
  press(1, PadButton::right);  // 11
  press(1, PadButton::a);
  press(1, PadButton::a);  // marked twice: unmarked
  press(1, PadButton::up);  // 5
  press(1, PadButton::a);
  EXPECT_TRUE(log.empty()) << "marking taps nothing";
  EXPECT_EQ(p.gamepads().markedTiles(1), (std::vector<int>{9, 10, 5}));
  p.queuePadButton(1, PadButton::combo, false);
  app.frame();
  EXPECT_EQ(log, (std::vector<std::string>{"tile9:began", "tile10:began", "tile5:began", "tile9:ended", "tile10:ended",
                                           "tile5:ended"}));
  EXPECT_TRUE(p.gamepads().markedTiles(1).empty());
}

TEST_F(GamepadsTest, TheSecondPadPlaysTheRightBoardAndTheFirstTheLeft) {
  board({"p1tile", "p2tile"});
  press(1, PadButton::a);
  press(2, PadButton::right);
  press(2, PadButton::a);
  EXPECT_EQ(began(), (std::vector<std::string>{"p1tile9", "p2tile10"}));
  EXPECT_EQ(p.gamepads().cursorTile(1), 9);
  EXPECT_EQ(p.gamepads().cursorTile(2), 10);
}

TEST_F(GamepadsTest, AwayFromABoardThePadWalksTheRingAndPresses) {
  auto first = rect(512, 200, 120, 60, "first");
  auto second = rect(512, 500, 120, 60, "second");
  for (auto& b : {first, second}) {
    b->keyRole = KeyRole::button;
    listen(b, true);
  }
  press(1, PadButton::down);  // shows the ring on the first in reading order
  press(1, PadButton::down);
  ASSERT_TRUE(p.keyboard().focused());
  EXPECT_EQ(p.keyboard().focused()->name, "second");
  log.clear();
  press(1, PadButton::a);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(log.front().rfind("second:began", 0), 0u) << log.front();
  EXPECT_EQ(p.gamepads().cursorTile(1), 0) << "no board, no cursor";
}

TEST_F(GamepadsTest, BIsBackAndStartPauses) {
  std::vector<Key> heard;
  p.setKeyListener([&](Key k) {
    heard.push_back(k);
    return true;
  });
  press(1, PadButton::b);
  press(2, PadButton::start);
  EXPECT_EQ(heard, (std::vector<Key>{Key::escape, Key::pause}));
}

// Scripts and the monkey press pad buttons without SDL: "pad" presses and lets go in one
// frame, "paddown" and "padup" hold a button (the combo button over several A presses).
TEST_F(GamepadsTest, ScriptsPressPadButtonsBySdlNames) {
  board({"p1tile", "p2tile"});
  std::ostringstream out, err;
  headless::ScriptRunner runner(app, out, err);
  std::istringstream script(
      "pad 1 a\npad 2 dpright A\npaddown 1 rightshoulder\npad 1 dpleft\npad 1 a\npad 1 dpup\npad 1 a\n"
      "padup 1 rightshoulder\n");
  ASSERT_EQ(runner.run(script), 0) << err.str();
  EXPECT_EQ(began(), (std::vector<std::string>{"p1tile9", "p2tile10", "p1tile8", "p1tile2"}));
  const RefusedLine bad[] = {{"pad", "\"pad\" takes a pad (1 or 2) and button names"},
             {"pad 1", "\"pad\" takes a pad (1 or 2) and button names"},
             {"pad 3 a", "there is no pad \"3\" (1 or 2)"},
             {"pad 1 x", "unknown pad button \"x\" (dpup, dpdown, dpleft, dpright, a, b, start, rightshoulder)"},
             {"paddown 1 a b", "\"paddown\" takes a pad (1 or 2) and one button name"},
             {"padup 2", "\"padup\" takes a pad (1 or 2) and one button name"}};
  expectRefused(bad);
}
