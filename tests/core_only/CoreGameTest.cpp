// The game core on the headless backend alone, without the rasteriser: this program links
// neither SDL nor OpenAL (the suite checks its libraries), and still plays a whole game of
// Classic from the main menu to the stored score, as the game service's replay check will.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using platform::headless::HeadlessPlatform;

struct CoreGame {
  HeadlessPlatform app{{"ipad", 5, "", HEXLUME_ASSET_DIR}};
  std::unique_ptr<hexlume::App> game;

  CoreGame() {
    app.platform().queueSystem(platform::SystemEvent::applicationStart);
    game = std::make_unique<hexlume::App>(app.platform());
  }
  static platform::Point centre(const platform::DisplayObject& o) {
    platform::Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  bool tapZone(const std::string& name) {
    for (auto& zone : app.findAll(name))
      if (zone->receivesTouches()) {
        auto c = centre(*zone);
        app.touch(c.x, c.y);
        return true;
      }
    return false;
  }
  bool textShown(const std::string& text) {
    auto o = app.findText(text);
    return o && HeadlessPlatform::isShown(*o);
  }
  static bool sameColour(const platform::Color& a, const platform::Color& b) {
    return std::abs(a.r - b.r) < 1e-6 && std::abs(a.g - b.g) < 1e-6 && std::abs(a.b - b.b) < 1e-6;
  }
  // Taps every live tile that shows the level frame's colour; false when none does.
  bool tapTargets() {
    auto frame = std::dynamic_pointer_cast<platform::Rect>(app.find("levelFrame"));
    if (!frame) return false;
    std::vector<platform::Point> hits;
    for (int n = 1; n <= 16; ++n)
      for (auto& tile : app.findAll("tile" + std::to_string(n)))
        if (HeadlessPlatform::isShown(*tile) && tile->hasTouchListeners() && sameColour(tile->fill, frame->stroke))
          hits.push_back(centre(*tile));
    if (hits.empty()) return false;
    app.touches(hits);
    return true;
  }
};

TEST(GameCore, PlaysClassicFromTheMenuToAStoredScoreWithoutSdl) {
  testing::internal::CaptureStdout();
  CoreGame g;
  g.app.advanceTo(5600);  // the menu has revealed its buttons
  ASSERT_TRUE(g.tapZone("playZone"));
  g.app.advance(1800);
  ASSERT_TRUE(g.tapZone("classicButtonZone"));
  g.app.advance(1500);
  ASSERT_EQ(g.app.platform().scenes().currentName(), "game");
  g.app.touch(512, 464);  // the level starts
  auto score = std::dynamic_pointer_cast<platform::Text>(g.app.find("scoreText"));
  ASSERT_TRUE(score);
  // The target tiles are tapped until they score, then the clock runs out.
  for (double end = g.app.now() + 300000; g.app.now() < end && !g.textShown("G A M E  O V E R");) {
    if (score->text() == "0") g.tapTargets();
    g.app.advance(250);
  }
  ASSERT_TRUE(g.textShown("G A M E  O V E R"));
  const std::string finalScore = score->text();
  EXPECT_GT(std::stol(finalScore), 0) << "the taps scored nothing";
  g.app.advance(2100);
  g.app.touch(512, 464);  // tap to continue: the score enters the table
  g.app.advance(100);
  const hexlume::RecordList& table = g.game->records.game["highscores"];
  bool stored = false;
  for (std::size_t i = 1; i < table.size(); i += 2) stored = stored || table[i].text() == finalScore;
  EXPECT_TRUE(stored) << "the score " << finalScore << " is not in the table";
  EXPECT_FALSE(g.app.screenshot("/dev/null")) << "without a rasteriser nothing is drawn";
  testing::internal::GetCapturedStdout();
}

}  // namespace
