// The waiting overlay: built once above the scenes, shown and hidden, swallowing touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "panels/WaitingOverlay.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"
#include "sprites/FrameTable.h"

namespace {

using namespace hexlume;

// Turns the frame table into the platform's frames in the same order, since sprites pick their
// pictures by position in the sheet.
std::shared_ptr<const platform::ImageSheet> spriteSheet(platform::Platform& p) {
  std::vector<platform::SheetFrame> frames;
  for (const auto& f : spr::frameTable) frames.push_back({double(f.x), double(f.y), double(f.width), double(f.height)});
  return p.resources().sheet("spr/sprites.png", frames, spr::sheetContentWidth, spr::sheetContentHeight);
}

// The members depend on their order: the overlay needs p, and p refers into app, so app is built
// first and destroyed last.
struct PreloaderTest : ::testing::Test {
  platform::headless::HeadlessPlatform app{platform::headless::withScreenshots({"iphone-tall", 1, "", HEXLUME_ASSET_DIR})};
  platform::Platform& p = app.platform();
  WaitingOverlay waitingOverlay{p, spriteSheet(p)};
};

TEST_F(PreloaderTest, InitializeBuildsTheOverlayOnceAndHidden) {
  waitingOverlay.initialize();
  auto group = waitingOverlay.group();
  ASSERT_TRUE(group);
  // A second call must build nothing: the group stays the same object and the top layer still has
  // a single child.
  waitingOverlay.initialize();
  EXPECT_EQ(waitingOverlay.group(), group);
  EXPECT_EQ(group->parent(), p.topLayer());
  EXPECT_EQ(p.topLayer()->numChildren(), 1u);
  EXPECT_FALSE(waitingOverlay.isShown());
  EXPECT_EQ(app.find("preloader"), group);

  // Children are drawn from back to front, so this order puts the icon over the dimmer and the
  // clock over the icon.
  ASSERT_EQ(group->numChildren(), 3u);
  EXPECT_EQ(group->child(0)->name, "preloaderDimmer");
  EXPECT_EQ(group->child(1)->name, "preloaderIcon");
  EXPECT_EQ(group->child(2)->name, "preloaderClock");

  auto dimmer = group->child(0)->contentBounds();
  const auto& screen = p.screen();
  EXPECT_DOUBLE_EQ(dimmer.xMin, screen.minVisibleX) << "the whole visible area, beyond the canvas";
  EXPECT_DOUBLE_EQ(dimmer.xMax, screen.maxVisibleX);
  EXPECT_DOUBLE_EQ(dimmer.yMin, screen.minVisibleY);
  EXPECT_DOUBLE_EQ(dimmer.yMax, screen.maxVisibleY);
  EXPECT_EQ(group->child(0)->fill, platform::Color::rgb255(50, 50, 50, 200));

  auto icon = group->child(1)->contentBounds();
  EXPECT_DOUBLE_EQ(icon.width(), 90);
  EXPECT_DOUBLE_EQ(icon.height(), 100);
  EXPECT_DOUBLE_EQ((icon.xMin + icon.xMax) / 2, 512);
  EXPECT_DOUBLE_EQ((icon.yMin + icon.yMax) / 2, 384);
}

TEST_F(PreloaderTest, TheClockRunsThroughItsSevenFramesWithoutEnd) {
  waitingOverlay.initialize();
  auto& clock = dynamic_cast<platform::Sprite&>(*app.find("preloaderClock"));
  EXPECT_EQ(clock.sequence(), "normal");
  // The clock is already playing although the overlay has never been shown.
  EXPECT_TRUE(clock.isPlaying());
  std::set<int> frames;
  // At 60 frames a second, 150 steps make 2.5 seconds. The set keeps each sheet frame once,
  // however often the clock comes round.
  for (int step = 0; step < 150; ++step) {  // two and a half seconds
    app.frame();
    frames.insert(clock.sheetFrame());
  }
  EXPECT_EQ(frames, (std::set<int>{3, 4, 5, 6, 7, 8, 9})) << "the sheet frames UHR-0 to UHR-6";
  EXPECT_TRUE(clock.isPlaying());
}

TEST_F(PreloaderTest, WhileShownItCoversThePanelsAndTakesEveryTouch) {
  waitingOverlay.initialize();
  // Built after initialize(), so this panel starts in front of the overlay, and show() has to
  // bring the overlay forward again.
  auto panel = p.display().newRect(p.topLayer().get(), 512, 384, 300, 300);
  panel->name = "pausePanel";
  int touches = 0;
  panel->addTouchListener([&](const platform::TouchEvent& e) {
    // Counts only the beginning of a touch, so that one complete touch adds 1 however many phases
    // are delivered.
    touches += e.phase == platform::TouchPhase::began;
    return true;
  });

  waitingOverlay.show();
  EXPECT_TRUE(waitingOverlay.isShown());
  EXPECT_EQ(p.topLayer()->children().back(), waitingOverlay.group()) << "in front of the panel built after it";
  app.touch(512, 384);
  app.advance(100);
  EXPECT_EQ(touches, 0);

  waitingOverlay.hide();
  EXPECT_FALSE(waitingOverlay.isShown());
  app.touch(512, 384);
  app.advance(100);
  EXPECT_EQ(touches, 1);
}

TEST_F(PreloaderTest, ShowBeforeInitializeStillShowsTheOverlay) {
  testing::internal::CaptureStdout();
  // Showing too early prints a message, then builds the overlay on the spot.
  waitingOverlay.show();
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(waitingOverlay.isShown());
  waitingOverlay.hide();
  WaitingOverlay never{p, spriteSheet(p)};
  never.hide();  // nothing built, nothing to hide
  EXPECT_FALSE(never.isShown());
}

TEST_F(PreloaderTest, WithoutASheetTheOverlayShowsWithoutItsClock) {
  WaitingOverlay plain{p, nullptr};
  testing::internal::CaptureStdout();
  plain.initialize();
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  plain.show();
  // Only the dimmer and the icon are left, since the clock has no pictures without the sheet.
  EXPECT_EQ(plain.group()->numChildren(), 2u);
  EXPECT_TRUE(plain.isShown());
}

TEST_F(PreloaderTest, ScreenshotOverAScene) {
  auto scene = p.display().newRect(p.sceneLayer().get(), 512, 384, p.screen().visibleWidth(), 768);
  scene->setFillColor(240, 200, 40);
  waitingOverlay.initialize();
  waitingOverlay.show();
  app.advance(300);
  std::filesystem::path shot = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots" / "preloader.png";
  std::filesystem::create_directories(shot.parent_path());
  ASSERT_TRUE(app.screenshot(shot.string()));
  // With the dimmer's 50 at alpha 200 over the scene's red of 240, about 240 * 55/255 + 50 *
  // 200/255 = 91 remains, well below the limit of 120.
  auto corner = app.pixel(p.screen().minVisibleX + 5, 20);
  EXPECT_LT(corner.r, 120) << "the scene is dimmed to the visible edge";
  // The icon is 100 high around y 384, so it reaches down to 434 and a point 40 below the centre
  // is still on it. White would add up to 765.
  auto centre = app.pixel(512, 384 + 40);
  EXPECT_GT(centre.r + centre.g + centre.b, 600) << "the white icon shows at the centre";
}

}  // namespace
