// A tile key taps its tile on the board in play and nothing else: with a panel in front of the
// board, no tile key reaches a button of the panel that happens to lie over its tile.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameFixture.h"
#include "platform/KeyNames.h"

namespace {

struct Panel {
  const char* name;
  const char* scene;
  std::function<void(Game&)> open;  // from the scene's start to the panel in front of the board
};

const char* const kPlayerOneKeys[] = {"w", "e", "r", "t", "y", "a", "s", "d", "f", "g", "h", "z", "x", "c", "v", "b"};
const char* const kPlayerTwoKeys[] = {"8", "9", "0", "-", "=", "u", "i", "o", "p", "[", "]", "j", "k", "l", ";", "'"};

void press(Game& g, const char* key) {
  auto k = platform::keyFromName(key);
  ASSERT_TRUE(k) << key;
  g.app.keys({k->scancode});
}

// Into a level with its board built (Return is the tap in the middle that starts it), then paused.
void pauseWith(Game& g, const char* key) {
  g.app.advance(2500);
  press(g, "return");
  g.app.advance(3000);
  press(g, key);
  g.app.advance(700);
}

}  // namespace

TEST(TileKeys, NoTileKeyActsThroughAPanelInFrontOfTheBoard) {
  const Panel panels[] = {
      {"Classic paused with Escape", "game", [](Game& g) { pauseWith(g, "escape"); }},
      {"Classic paused with P", "game", [](Game& g) { pauseWith(g, "p"); }},
      {"Arcade paused", "arcadeGame", [](Game& g) { pauseWith(g, "escape"); }},
      {"Versus paused", "mpGame",
       [](Game& g) {
         g.app.advance(2500);
         g.app.keys({platform::keyFromName("w")->scancode, platform::keyFromName("o")->scancode});
         g.app.advance(4000);  // both players ready, the round under way
         press(g, "escape");
         g.app.advance(700);
       }},
  };
  // One game per panel, every tile key of both blocks pressed in turn in front of it.
  for (const Panel& panel : panels) {
    Game g;
    g.app.advanceTo(5500);
    g.p().scenes().gotoScene(panel.scene);
    panel.open(g);
    ASSERT_TRUE(g.game->flags.overlayIsActive && g.shown("continueButton")) << panel.name;
    for (const auto* keys : {kPlayerOneKeys, kPlayerTwoKeys}) {
      for (int i = 0; i < 16; ++i) {
        const char* key = keys[i];
        // In the one-player modes P is the key that pauses and resumes.
        if (std::string(key) == "p" && std::string(panel.scene) != "mpGame") continue;
        press(g, key);
        g.app.advance(700);
        ASSERT_TRUE(g.game->flags.overlayIsActive && g.shown("continueButton"))
            << panel.name << ": \"" << key << "\" closed the pause menu";
        EXPECT_EQ(g.game->flags.pauseChoice, hexlume::PauseChoice::Continue) << panel.name << ": \"" << key << "\"";
        EXPECT_EQ(g.p().scenes().currentName(), panel.scene) << panel.name << ": \"" << key << "\"";
      }
    }
  }
}
