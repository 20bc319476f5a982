#pragma once
// A board scene for the keyboard's and the pads' tests: sixteen tiles for each named prefix,
// named as the game names them ("tile1" to "tile16"), in the board's rows of 5, 6 and 5.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "platform/Scene.h"
#include "platform/headless/ScriptRunner.h"

// Where the tiles lie: the first tile's centre, the step from tile to tile and row to row (the
// middle row starts half a step further left), and how far each further prefix's board lies to
// the right of the one before.
struct TileBoardLayout {
  double left, top, stepX, stepY, size, nextBoardX;
};
// What a tile does with a touch that reaches it; true keeps the touch.
using TileTouched = std::function<bool(const std::string& tile, const platform::TouchEvent&)>;

struct TileBoardScene : platform::Scene {
  std::vector<std::string> prefixes;
  TileBoardLayout layout;
  TileTouched touched;
  TileBoardScene(std::vector<std::string> p, TileBoardLayout l, TileTouched t)
      : prefixes(std::move(p)), layout(l), touched(std::move(t)) {}
  void create() override {
    for (std::size_t board = 0; board < prefixes.size(); ++board)
      for (int n = 1; n <= 16; ++n) {
        int row = n <= 5 ? 0 : n <= 11 ? 1 : 2, first = row == 0 ? 1 : row == 1 ? 6 : 12;
        auto tile = std::make_shared<platform::Rect>();
        tile->width = tile->height = layout.size;
        tile->x = layout.left + board * layout.nextBoardX + (n - first) * layout.stepX - (row == 1 ? layout.stepX / 2 : 0);
        tile->y = layout.top + row * layout.stepY;
        tile->name = prefixes[board] + std::to_string(n);
        view->insert(tile);
        tile->addTouchListener([touched = touched, name = tile->name](const platform::TouchEvent& e) { return touched(name, e); });
      }
  }
};

struct TileBoardTest : HeadlessTest {
  // The board becomes the current scene, built by the next frame.
  void showBoard(std::vector<std::string> prefixes, TileBoardLayout layout, TileTouched touched) {
    p.scenes().registerScene("board", [prefixes, layout, touched] {
      return std::make_unique<TileBoardScene>(prefixes, layout, touched);
    });
    p.scenes().gotoScene("board");
    app.frame();
  }
  // Each script line is refused on its own, with exit 2 and its own error line.
  struct RefusedLine {
    const char* line;
    const char* error;
  };
  template <std::size_t N>
  void expectRefused(const RefusedLine (&bad)[N]) {
    for (const auto& c : bad) {
      std::ostringstream o, e;
      platform::headless::ScriptRunner r(app, o, e);
      std::istringstream in(c.line);
      EXPECT_EQ(r.run(in), 2) << c.line;
      EXPECT_EQ(e.str(), std::string("script line 1: ") + c.error + "\n");
    }
  }
};
