/*
 * Checks the easing curves by themselves and then the tweens that use them on rectangles and plain
 * values. A tween is started through p.transition(), the simulated clock is moved to a chosen
 * time, and the property is compared with the value the curve gives there. Completion callbacks
 * set flags or add letters to a string, which shows whether and in what order they ran.
 */
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/Easing.h"

using namespace platform;

TEST(Easing, CurvesAtKnownPoints) {
  struct Case {
    Easing curve;
    double t, expected;
  } cases[] = {
      {Easing::linear, 0.25, 0.25},       {Easing::outQuad, 0.5, 0.75},
      {Easing::inExpo, 0.5, 0.03125},     {Easing::outExpo, 0.5, 0.96875},
      {Easing::inBack, 0.5, -0.0876975},  {Easing::outBounce, 0.5, 0.765625},
      {Easing::outBounce, 0.2, 0.3025},   {Easing::outElastic, 0.5, 1.015625},
  };
  for (const auto& c : cases) EXPECT_NEAR(ease(c.curve, c.t), c.expected, 1e-6) << easingName(c.curve) << " at " << c.t;
  // The ends must be exact so that a tween starts and lands without a jump. The usual inExpo
  // formula, 2^(10(t-1)), gives about 0.001 at 0, so such a curve needs its ends handled apart.
  for (Easing e : {Easing::linear, Easing::inExpo, Easing::outExpo, Easing::outQuad, Easing::inBack,
                   Easing::outBounce, Easing::outElastic}) {
    EXPECT_DOUBLE_EQ(ease(e, 0), 0) << easingName(e);
    EXPECT_DOUBLE_EQ(ease(e, 1), 1) << easingName(e);
  }
}

TEST_F(HeadlessTest, TweenWaitsForItsDelayThenFollowsItsCurveAndLandsExactly) {
  auto r = rect(0, 0, 10, 10);
  bool done = false;
  p.transition().to(r, {.x = 100.0, .alpha = 0.0},
                    {.time = 1000, .delay = 500, .easing = Easing::outQuad, .onComplete = [&] { done = true; }});
  app.advanceTo(500);
  EXPECT_DOUBLE_EQ(r->x, 0);
  app.advanceTo(1000);  // half way: outQuad gives three quarters
  EXPECT_NEAR(r->x, 75, 1e-9);
  EXPECT_NEAR(r->alpha, 0.25, 1e-9);
  EXPECT_FALSE(done);
  app.advanceTo(1500);
  EXPECT_DOUBLE_EQ(r->x, 100);
  EXPECT_DOUBLE_EQ(r->alpha, 0);
  EXPECT_TRUE(done);
}

TEST_F(HeadlessTest, TweenReadsItsStartValuesWhenItsDelayEnds) {
  auto r = rect(0, 0, 10, 10);
  p.transition().to(r, {.x = 100.0}, {.time = 100});
  p.transition().to(r, {.x = 0.0}, {.time = 100, .delay = 100});  // continues from 100, no jump
  app.advanceTo(100);
  EXPECT_DOUBLE_EQ(r->x, 100);
  // Half of the second tween has run from 100 to 0. Had it read its start when it was made, x
  // would have been 0 then and would be 0 here.
  app.advanceTo(150);
  EXPECT_NEAR(r->x, 50, 1e-9);
}

TEST_F(HeadlessTest, CompletionsRunInStartOrderAndMayStartNewTweens) {
  auto a = rect(0, 0, 10, 10), b = rect(0, 0, 10, 10);
  std::string order;
  p.transition().to(b, {.y = 5.0}, {.time = 100, .onComplete = [&] {
    order += "b";
    // Started at 100 by a callback, this tween ends at 200, well before the 300 the test runs to.
    // Both first tweens end in the same frame, where b goes first because it was started first.
    p.transition().to(b, {.y = 0.0}, {.time = 100, .onComplete = [&] { order += "B"; }});
  }});
  p.transition().to(a, {.y = 5.0}, {.time = 100, .onComplete = [&] { order += "a"; }});
  app.advanceTo(300);
  EXPECT_EQ(order, "baB");
  EXPECT_DOUBLE_EQ(b->y, 0);
}

TEST_F(HeadlessTest, CancelledTweenStopsWhereItIsWithoutCompletion) {
  auto r = rect(0, 0, 10, 10);
  bool done = false;
  auto t = p.transition().to(r, {.x = 100.0}, {.time = 100, .onComplete = [&] { done = true; }});
  app.advanceTo(50);
  t.cancel();
  // The value is read after the cancel, so the test asks only that x no longer moves, not where it
  // stopped.
  double at = r->x;
  app.advanceTo(300);
  EXPECT_DOUBLE_EQ(r->x, at);
  EXPECT_FALSE(done);
  EXPECT_FALSE(t.isActive());
}

TEST_F(HeadlessTest, RemovedTargetDropsItsTweens) {
  auto r = rect(0, 0, 10, 10);
  bool done = false;
  p.transition().to(r, {.x = 100.0}, {.time = 100, .onComplete = [&] { done = true; }});
  app.advanceTo(50);
  r->removeSelf();
  app.advanceTo(300);
  EXPECT_FALSE(done);
  // The tween leaves the active list along with its target instead of running on unseen.
  EXPECT_EQ(p.transition().active(), 0u);
  // a tween asked for on a removed object never starts
  p.transition().to(r, {.x = 0.0}, {.time = 10, .onComplete = [&] { done = true; }});
  app.advanceTo(400);
  EXPECT_FALSE(done);
}

TEST_F(HeadlessTest, ValueTweenCallsItsUpdateUpToTheEndValue) {
  std::vector<double> seen;
  p.transition().value(10, 20, [&](double v) { seen.push_back(v); }, {.time = 100});
  app.advanceTo(200);
  ASSERT_FALSE(seen.empty());
  EXPECT_DOUBLE_EQ(seen.back(), 20);
  // Sorted values mean no update stepped back on the way from 10 to 20.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(HeadlessTest, FromTweenStartsAtTheGivenValuesAndReturns) {
  auto r = rect(40, 0, 10, 10);
  // The given values are set at once, before any frame runs. The values the object had, x 40 and
  // scale 1, become the end of the tween.
  p.transition().from(r, {.x = 0.0, .xScale = 3.0}, {.time = 100});
  EXPECT_DOUBLE_EQ(r->x, 0);
  EXPECT_DOUBLE_EQ(r->xScale, 3);
  app.advanceTo(200);
  EXPECT_DOUBLE_EQ(r->x, 40);
  EXPECT_DOUBLE_EQ(r->xScale, 1);
}
