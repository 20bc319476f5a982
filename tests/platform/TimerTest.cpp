/*
 * Runs one-shot, repeating, paused and cancelled timers against a simulated clock that moves in
 * frames of 1/60 second. A test schedules callbacks through p.timer(), moves app forward and
 * compares what the callbacks recorded. Due times are met frame by frame, so a callback sees the
 * time of its frame and not its exact due time.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace platform;

namespace {
constexpr double kFrame = 1000.0 / 60;
}

TEST_F(HeadlessTest, TimerFiresInTheFirstFrameAtOrPastItsDueTime) {
  std::vector<double> at;
  p.timer().schedule(25, [&] { at.push_back(p.getTimer()); });
  app.advance(100);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 2 * kFrame, 1e-9);  // 33.3 is the first frame past 25
}

TEST_F(HeadlessTest, RepeatingTimerKeepsItsCadenceAndStopsAfterItsIterations) {
  std::vector<double> at;
  auto t = p.timer().schedule(100, [&] { at.push_back(p.getTimer()); }, 3);
  app.advance(1000);
  ASSERT_EQ(at.size(), 3u);
  // due at 100, 200, 300: each fires in the first frame at or after it
  EXPECT_NEAR(at[0], 6 * kFrame, 1e-9);
  EXPECT_NEAR(at[1], 12 * kFrame, 1e-9);
  EXPECT_NEAR(at[2], 18 * kFrame, 1e-9);
  EXPECT_EQ(t.count(), 3);
  EXPECT_FALSE(t.isActive());
}

TEST_F(HeadlessTest, TimerFiresAtMostOncePerFrame) {
  int fired = 0;
  // An iteration count of 0 repeats without end. Three periods of 5 ms fit in a 16.7 ms frame, yet
  // one call is made, so ten frames give 10.
  p.timer().schedule(5, [&] { ++fired; }, 0);
  app.advance(10 * kFrame);
  EXPECT_EQ(fired, 10);
}

TEST_F(HeadlessTest, PausedTimerKeepsItsRemainingTime) {
  std::vector<double> at;
  auto t = p.timer().schedule(1000, [&] { at.push_back(p.getTimer()); });
  app.advanceTo(400);  // 600 ms remain
  t.pause();
  EXPECT_TRUE(t.isPaused());
  app.advanceTo(5000);
  EXPECT_TRUE(at.empty());
  // Resumed at 5000 with 600 ms left, the timer is due at 5600 and fires within one frame of that.
  t.resume();
  app.advanceTo(6000);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_GE(at[0], 5600.0);
  EXPECT_LT(at[0], 5600.0 + kFrame);
}

TEST_F(HeadlessTest, CancelledTimersNeverFireAndHandlesStayHarmless) {
  int fired = 0;
  auto a = p.timer().schedule(100, [&] { ++fired; });
  auto b = p.timer().schedule(50, [&] { a.cancel(); }, 1);  // one timer cancels another
  a.cancel();
  a.resume();
  app.advance(500);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(a.isActive());
  Timer empty;
  empty.cancel();
  empty.pause();
  EXPECT_EQ(empty.count(), 0);
  // a timer may cancel itself from its own callback
  Timer self;
  // The callback captures self by reference, so self must exist before the timer is scheduled.
  self = p.timer().schedule(10, [&] { ++fired; self.cancel(); }, 0);
  app.advance(200);
  EXPECT_EQ(fired, 1);
}

TEST_F(HeadlessTest, DueTimersFireEarliestFirst) {
  std::string order;
  p.timer().schedule(10, [&] { order += "b"; });
  p.timer().schedule(5, [&] { order += "a"; });
  p.timer().schedule(10, [&] { order += "c"; });
  // At 16.7 ms all three are due: 5 goes before 10, and the two at 10 keep the order they were
  // scheduled in.
  app.frame();
  EXPECT_EQ(order, "abc");
}
