// The palette Classic paints from, and the hooks where game over and the game service plug in.
#include "classic/ClassicFixture.h"
#include "game/classicPalette.h"

using namespace hexlume;

// Walks the choice through its cases on one state: no choice, a default palette, an edited table
// and a number with no palette.
TEST(ClassicPalette, ChosenPaletteComesFromTheLoadedColours) {
  AppState s;
  EXPECT_EQ(classicPalette(s), defaultPalette(1));  // nothing loaded yet: palette 1
  s.colors["paletteChosen"] = {"2", "non"};
  EXPECT_EQ(classicPalette(s), defaultPalette(2));
  RecordList edited;
  // Eighteen entries make six colours of three components. Entry i holds i * 10, so colour 5 reads
  // entries 15 to 17: 150, 160, 170.
  for (int i = 0; i < 18; ++i) edited.emplace_back(std::to_string(i * 10));
  s.colors["colorTable3"] = edited;
  s.colors["paletteChosen"] = {"3", "non"};
  Palette p = classicPalette(s);
  EXPECT_EQ(p[0], (Rgb{0, 10, 20}));
  EXPECT_EQ(p[5], (Rgb{150, 160, 170}));
  // An unknown number falls back to palette 1, not to the edited palette 3 chosen just before.
  s.colors["paletteChosen"] = {"7", "non"};
  EXPECT_EQ(classicPalette(s), defaultPalette(1));
  EXPECT_EQ(defaultPalette(1)[0], (Rgb{255, 74, 31}));
  EXPECT_EQ(defaultPalette(3)[5], (Rgb{0, 0, 0}));
}

TEST(ClassicHooks, GameOverAndContinueRunThroughTheHooks) {
  Classic g;
  int overs = 0, continues = 0;
  g.scene->hooks.gameOver = [&] { ++overs; };
  // The hook takes over what follows the tap, so it must start the new game itself for the pause
  // button and the level 1 text to come back.
  g.scene->hooks.continueAfterGameOver = [&] {
    ++continues;
    g.scene->startNewGame();
  };
  g.startLevel();
  // With one second left, the next one-second tick ends the game.
  g.state().timeCounter = 1;
  g.waitForSecondTick();
  EXPECT_EQ(overs, 1);
  EXPECT_TRUE(g.state().gameOver);
  auto pause = std::dynamic_pointer_cast<platform::Sprite>(g.app.find("pauseButton"));
  EXPECT_EQ(pause->sequence(), "menu");
  g.app.advance(2100);
  g.app.touch(512, 464);
  EXPECT_EQ(continues, 1);
  EXPECT_EQ(pause->sequence(), "pause");
  EXPECT_TRUE(g.textShown("L E V E L  1"));
}

TEST(ClassicHooks, ThePauseZoneAndSuspendCallTheirHooks) {
  Classic g;
  int button = 0, suspended = 0;
  g.scene->hooks.pauseButton = [&] { ++button; };
  g.scene->hooks.pauseClassic = [&] { ++suspended; };
  auto zone = g.app.find("pauseZone");
  auto c = Classic::centre(*zone);
  g.app.touch(c.x, c.y);
  EXPECT_EQ(button, 1);
  g.app.suspend();
  // A frame runs before the count is read, so a hook that is called on the frame after the suspend
  // still counts.
  g.app.frame();
  EXPECT_EQ(suspended, 1);
}

TEST(ClassicHooks, LevelAchievementsAreQueuedWhenTheNextLevelIsPrepared) {
  Classic g;
  g.startLevel();
  ASSERT_TRUE(g.playLevel());
  // Cleared without a miss: "precise"; and one of the speed achievements if it was quick.
  ASSERT_FALSE(g.achievements.empty());
  // Checking the front also fixes the order: "precise" has to be queued ahead of a speed
  // achievement.
  EXPECT_EQ(g.achievements.front(), "precise");
}
