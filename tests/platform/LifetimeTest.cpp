/*
 * Checks that a callback wrapped by a Lifetime runs while that Lifetime exists and does nothing
 * once it is destroyed. A table pairs each way of registering a callback with the action that
 * triggers it, and one test runs every entry for a living and a departed owner on the same
 * platform. The other tests check that timers and tweens are dropped and what a late call returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Fixture.h"
#include "platform/Lifetime.h"

using namespace platform;

namespace {

// One way of handing a callback to the platform, and what makes the platform call it.
struct Registration {
  const char* kind;
  std::function<void(HeadlessTest&, const Lifetime&, int& calls)> add;
  std::function<void(HeadlessTest&)> provoke;
};

const Registration kRegistrations[] = {
    {"one-shot timer",
     [](HeadlessTest& t, const Lifetime& life, int& calls) {
       t.p.timer().schedule(100, life([&calls] { ++calls; }));
     },
     [](HeadlessTest& t) { t.app.advance(500); }},
    {"repeating timer",
     [](HeadlessTest& t, const Lifetime& life, int& calls) {
       t.p.timer().schedule(50, life([&calls] { ++calls; }), 0);
     },
     [](HeadlessTest& t) { t.app.advance(500); }},
    {"tween completion",
     [](HeadlessTest& t, const Lifetime& life, int& calls) {
       auto r = t.rect(0, 0, 10, 10);
       t.p.transition().to(r, {.x = 50.0}, {.time = 100, .onComplete = life([&calls] { ++calls; })});
     },
     [](HeadlessTest& t) { t.app.advance(500); }},
    {"value tween",
     [](HeadlessTest& t, const Lifetime& life, int& calls) {
       t.p.transition().value(0, 1, life([&calls](double) { ++calls; }), {.time = 100});
     },
     [](HeadlessTest& t) { t.app.advance(500); }},
    {"per-frame listener",
     [](HeadlessTest& t, const Lifetime& life, int& calls) {
       t.p.addEnterFrame(life([&calls](double) { ++calls; }));
     },
     [](HeadlessTest& t) { t.app.advance(500); }},
    {"touch listener",
     [](HeadlessTest& t, const Lifetime& life, int& calls) {
       // Both owners' rects cover the same spot, the living one's added first. Returning false
       // leaves the touch unclaimed.
       t.rect(500, 400, 100, 100)->addTouchListener(life([&calls](const TouchEvent&) {
         ++calls;
         return false;
       }));
     },
     [](HeadlessTest& t) {
       t.app.touch(500, 400);
       t.app.advance(100);
     }},
    {"system listener",
     [](HeadlessTest& t, const Lifetime& life, int& calls) {
       t.p.addSystemListener(life([&calls](SystemEvent) { ++calls; }));
     },
     [](HeadlessTest& t) {
       // Nothing resumes the app, so an entry placed after this one would start suspended.
       t.app.suspend();
       t.app.advance(100);
     }},
};

}  // namespace

TEST_F(HeadlessTest, CallbacksOfAnOwnerThatHasGoneNeverRunWhileTheLivingOnesDo) {
  for (const Registration& r : kRegistrations) {
    SCOPED_TRACE(r.kind);
    // The callbacks hold references to these counters and the platform outlives each round.
    // Declared before the owners, the counters are destroyed after them, so a repeating timer from
    // an earlier round cannot write to a dead counter.
    int living = 0, gone = 0;
    Lifetime stays;
    auto leaves = std::make_unique<Lifetime>();
    r.add(*this, stays, living);
    r.add(*this, *leaves, gone);
    leaves.reset();
    r.provoke(*this);
    // Shows that the trigger worked; without it, a zero in gone would prove nothing.
    EXPECT_GT(living, 0);
    EXPECT_EQ(gone, 0);
  }
}

TEST_F(HeadlessTest, ThePlatformLetsGoOfTimersAndTweensWhoseOwnerHasGone) {
  auto owner = std::make_unique<Lifetime>();
  p.timer().schedule(50, (*owner)([] {}), 0);
  // At 10000 ms the tween cannot finish within the 200 ms played here, so only the owner's end can
  // remove it.
  p.transition().value(0, 1, (*owner)([](double) {}), {.time = 10000});
  app.advance(100);
  ASSERT_EQ(p.timer().active(), 1u);
  ASSERT_EQ(p.transition().active(), 1u);
  owner.reset();
  app.advance(100);
  EXPECT_EQ(p.timer().active(), 0u);
  EXPECT_EQ(p.transition().active(), 0u);
}

TEST(Owned, CalledAfterItsOwnerHasGoneItReturnsTheDefault) {
  auto owner = std::make_unique<Lifetime>();
  std::function<bool()> claim = (*owner)([] { return true; });
  EXPECT_TRUE(claim());
  owner.reset();
  EXPECT_FALSE(claim());
}
