/*
 * Pins down the frame loop on the virtual clock: the order of phases within a frame, the 60 Hz
 * tick, when newly queued work runs, and the repeatable random numbers. Time moves only as the
 * tests advance it, so exact times and frame counts can be expected.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace platform;

TEST_F(HeadlessTest, OneFrameRunsInputThenTimersThenTweensThenEnterFrame) {
  auto r = rect(100, 100, 50, 50, "r");
  // Each phase is armed so that it acts in the same frame, the next one.
  r->addTouchListener([this](const TouchEvent&) {
    log.push_back("touch");
    return true;
  });
  p.timer().schedule(0, [this] { log.push_back("timer"); });
  p.transition().to(r, {.x = 200.0}, {.time = 0, .onComplete = [this] { log.push_back("tween"); }});
  p.addEnterFrame([this](double) { log.push_back("enterFrame"); });
  // Queued last yet handled first. Had the tween run earlier, the rectangle would be at x = 200,
  // spanning 175 to 225, and this touch would miss it.
  p.queueTouch(TouchPhase::began, 0, 100, 100);
  app.frame();
  EXPECT_EQ(log, (std::vector<std::string>{"touch", "timer", "tween", "enterFrame"}));
}

TEST_F(HeadlessTest, FramesTickAtSixtyHertzOnTheVirtualClock) {
  app.advance(2000);
  EXPECT_DOUBLE_EQ(p.getTimer(), 2000.0);
  EXPECT_EQ(p.frameCount(), 120);
  app.advanceTo(2010);  // no frame falls between 2000 and 2010
  EXPECT_EQ(p.frameCount(), 120);
}

TEST_F(HeadlessTest, WorkQueuedDuringAPhaseWaitsForTheNextFrame) {
  std::vector<double> at;
  p.timer().schedule(100, [&] {
    at.push_back(p.getTimer());
    // Even with no delay it runs one frame later, at about 116.67 ms.
    p.timer().schedule(0, [&] { at.push_back(p.getTimer()); });
  });
  app.advance(200);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 100.0, 1e-9);
  EXPECT_NEAR(at[1], 100.0 + 1000.0 / 60, 1e-9);
}

TEST_F(HeadlessTest, RandomNumbersAreWholeAndInRangeAndFollowTheSeed) {
  // Built with the same arguments as the fixture's platform, so both must draw the same sequence.
  platform::headless::HeadlessPlatform other{platform::headless::withScreenshots({"ipad", 7, "", HEXLUME_ASSET_DIR})};
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 500; ++i) {
    int a = p.random(6);
    ASSERT_EQ(a, other.platform().random(6));
    ASSERT_GE(a, 1);
    ASSERT_LE(a, 6);
    sawLow = sawLow || a == 1;
    sawHigh = sawHigh || a == 6;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(p.random(1), 1);
  // A range of zero still yields 1.
  EXPECT_EQ(p.random(0), 1);
}

TEST_F(HeadlessTest, ShortWaitsAddUpToFrames) {
  // Each step is shorter than a frame, so the remainder must carry over; dropping it would give no
  // frames at all.
  for (int i = 0; i < 10; ++i) app.advance(10);
  EXPECT_EQ(p.frameCount(), 6);  // 100 ms: frames at 16.7 ... 100
  EXPECT_DOUBLE_EQ(p.getTimer(), 100.0);
}
