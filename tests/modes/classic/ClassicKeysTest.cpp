// Classic from the keyboard: Return starts the level, the tile keys tap, keys in one frame are
// one combo, P and Escape pause and resume.
#include <gtest/gtest.h>

#include "ClassicFixture.h"
#include "platform/Keyboard.h"

namespace {

// The key of a tile on the first player's block: W E R T Y / A S D F G H / Z X C V B.
int keyOf(const platform::DisplayObject& tile) {
  static const std::string letters = "wertyasdfghzxcvb";
  int n = std::stoi(tile.name.substr(4));
  return platform::scancode::letter(letters[static_cast<std::size_t>(n - 1)]);
}

}  // namespace

TEST(ClassicKeys, ReturnStartsTheLevelAndTwoKeysInOneFrameAreACombo) {
  Classic g;
  g.app.keys({platform::scancode::returnKey});
  g.app.advance(500 + g.state().interval + 20);
  ASSERT_TRUE(g.waitForTargets(2));
  auto targets = g.tilesShowing(g.target());
  long score = g.score();
  g.app.keys({keyOf(*targets[0]), keyOf(*targets[1])});
  g.app.advance(50);
  EXPECT_NE(g.app.findText("C O M B O  x 2"), nullptr);
  EXPECT_EQ(g.score(), score + 30);
  // Keys two frames apart (33 ms, past the 26 ms combo timer) count one by one.
  ASSERT_TRUE(g.waitForTargets(2));
  targets = g.tilesShowing(g.target());
  score = g.score();
  g.app.keys({keyOf(*targets[0])});
  g.app.frame();
  g.app.keys({keyOf(*targets[1])});
  g.app.advance(50);
  EXPECT_EQ(g.score(), score + 20);
}

TEST(ClassicKeys, AWholeLevelPlaysFromTheKeys) {
  Classic g;
  g.app.keys({platform::scancode::space});
  g.app.advance(500 + g.state().interval + 20);
  int level = g.state().levelNumber;
  while (g.state().levelNumber == level && !g.state().gameOver) {
    std::vector<int> codes;
    for (auto& t : g.tilesShowing(g.target())) codes.push_back(keyOf(*t));
    if (codes.empty()) {
      g.app.frame();
      continue;
    }
    g.app.keys(codes);
  }
  EXPECT_FALSE(g.state().gameOver);
  EXPECT_EQ(g.state().levelNumber, level + 1);
}

TEST(ClassicKeys, PAndEscapePauseAndAgainResume) {
  for (int key : {platform::scancode::letter('p'), platform::scancode::escape}) {
    Classic g;
    g.startLevel();
    g.app.keys({key});
    g.app.advance(600);
    EXPECT_TRUE(g.state().paused) << key;
    EXPECT_TRUE(g.shown("continueButton"));
    g.app.keys({key});
    g.app.advance(600);
    EXPECT_FALSE(g.state().paused) << key;
    EXPECT_EQ(g.p().scenes().currentName(), "game");
  }
}
