// Blocks of centred text lines and the walk over a group's members.
#include <gtest/gtest.h>

#include <filesystem>

#include "ui/TextBlock.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

namespace {

using namespace hexlume;

struct TextManTest : ::testing::Test {
  platform::headless::HeadlessPlatform app{platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR})};
  platform::Platform& p = app.platform();
};

struct BlockCase {
  std::vector<std::string> lines;
  double size;
  std::optional<double> spacing;
  std::vector<double> ys;
};

TEST_F(TextManTest, LinesSitWhereTheBlockRulePutsThem) {
  for (const auto& c : {
           BlockCase{{"G O"}, 50, std::nullopt, {0}},
           BlockCase{{"Y O U", "W I N"}, 50, std::nullopt, {50, 100}},  // spacing defaults to half the size
           BlockCase{{"A", "B", "C"}, 40, 20, {-50, -10, 30}},
           BlockCase{{"A", "B", "C", "D"}, 20, 10, {40, 60, 80, 100}},
           BlockCase{{"A", "B", "C", "D", "E"}, 40, 0, {-50, -30, -10, 10, 30}},
           BlockCase{{}, 40, 20, {}},
       }) {
    auto block = newCenteredMultilineText(p.display(), &p.stage(), "block", c.lines, "Futura-Light", c.size, c.spacing);
    ASSERT_EQ(block->numChildren(), c.ys.size());
    for (std::size_t i = 0; i < c.ys.size(); ++i) {
      auto* text = dynamic_cast<platform::Text*>(block->child(i).get());
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text(), c.lines[i]);
      EXPECT_DOUBLE_EQ(text->y, c.ys[i]) << c.lines.size() << " lines, line " << i + 1;
      EXPECT_EQ(text->x, 0);
      EXPECT_EQ(text->anchorX, 0.5);
      EXPECT_EQ(text->size(), c.size);
      EXPECT_EQ(text->name, "blockLine" + std::to_string(i + 1));
    }
    block->removeSelf();
  }
}

TEST_F(TextManTest, TheBlockTakesFontEmbossingAndParent) {
  auto holder = p.display().newGroup(&p.stage());
  auto block = newCenteredMultilineText(p.display(), holder.get(), "youWin1", {"Y O U", "W I N"}, "FuturaBT-Bold", 50,
                                        std::nullopt, true);
  EXPECT_EQ(block->parent(), holder);
  EXPECT_EQ(block->name, "youWin1");
  for (const auto& line : block->children()) {
    auto& text = dynamic_cast<platform::Text&>(*line);
    EXPECT_EQ(text.font(), "FuturaBT-Bold");
    EXPECT_TRUE(text.embossed);
  }
  EXPECT_EQ(app.findText("W I N"), block->child(1));
}

TEST_F(TextManTest, LoopGroupVisitsEveryMemberOnceInOrder) {
  auto block = newCenteredMultilineText(p.display(), &p.stage(), "win", {"A", "B", "C", "D"}, "Futura-Light", 30);
  std::vector<std::string> visited;
  loopGroup(*block, [&](platform::DisplayObject& line) {
    visited.push_back(line.name);
    line.setFillColor(255, 0, 0);
    line.removeSelf();  // an operation may take members out while the walk goes on
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"winLine1", "winLine2", "winLine3", "winLine4"}));
  EXPECT_EQ(block->numChildren(), 0u);

  auto empty = p.display().newGroup(&p.stage());
  int calls = 0;
  loopGroup(*empty, [&](platform::DisplayObject&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST_F(TextManTest, ScreenshotOfTwoBlocks) {
  auto backdrop = p.display().newRect(&p.stage(), 512, 384, 1024, 768);
  backdrop->setFillColor(30, 30, 40);
  auto left = newCenteredMultilineText(p.display(), &p.stage(), "youWin1", {"Y O U", "W I N"}, "FuturaBT-Bold", 50);
  left->x = 256;
  left->y = 384 - 75;
  loopGroup(*left, [](platform::DisplayObject& line) { line.setFillColor(255, 74, 31); });
  auto right = newCenteredMultilineText(p.display(), &p.stage(), "three", {"O N E", "T W O", "T H R E E"},
                                        "Futura-Light", 40, 20);
  right->x = 768;
  right->y = 384;
  std::filesystem::path shot = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots" / "multilineText.png";
  std::filesystem::create_directories(shot.parent_path());
  ASSERT_TRUE(app.screenshot(shot.string()));
  // The pixels show what the positions promise: the two-line block starts one step below
  // its origin, the three-line block is centred a quarter size above its origin.
  auto bright = [&](double x, double y) {
    bool found = false;
    for (double dx = -60; dx <= 60 && !found; dx += 1) {
      auto c = app.pixel(x + dx, y);
      found = c.r > 150;
    }
    return found;
  };
  EXPECT_TRUE(bright(256, 384 - 75 + 50));
  EXPECT_TRUE(bright(256, 384 - 75 + 100));
  EXPECT_FALSE(bright(256, 384 - 75)) << "nothing at the origin of a two-line block";
  EXPECT_TRUE(bright(768, 384 - 10));
  EXPECT_TRUE(bright(768, 384 - 50));
  EXPECT_TRUE(bright(768, 384 + 30));
}

}  // namespace
