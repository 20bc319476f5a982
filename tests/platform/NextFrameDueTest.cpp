// When the next frame has work: what a window's loop sleeps until. Every frame before that time
// must be one that changes nothing, so the platform may never say "later" while work is due.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Fixture.h"

using namespace platform;

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

struct DueCase {
  const char* what;
  std::function<void(HeadlessTest&)> arrange;
  double dueAfterNow;  // from the clock of the frame that ran last; never: nothing is due
};

// Two frames of 100 ms each, looping.
std::shared_ptr<Sprite> blinker(HeadlessTest& t, Group* parent) {
  auto sheet = t.p.resources().sheet("spr/s.png", {{0, 0, 100, 50}, {100, 0, 100, 50}}, 200, 50);
  return t.p.display().newSprite(parent, sheet, {{"blink", {1, 2}, 200, 0}});
}

// A platform of its own for each case.
struct FreshPlatform : HeadlessTest {
  void TestBody() override {}
};

}  // namespace

class NextFrameDue : public HeadlessTest {};

TEST_F(NextFrameDue, FollowsTheWorkThatIsWaiting) {
  const std::string effect = std::string(HEXLUME_ASSET_DIR) + "/aSnd/lumton_01.wav";
  const DueCase cases[] = {
      {"nothing at all", [](HeadlessTest&) {}, never},
      {"a timer", [](HeadlessTest& t) { t.p.timer().schedule(250, [] {}); }, 250},
      {"the earliest of two timers",
       [](HeadlessTest& t) {
         t.p.timer().schedule(900, [] {});
         t.p.timer().schedule(40, [] {});
       },
       40},
      {"a paused timer", [](HeadlessTest& t) { t.p.timer().schedule(250, [] {}).pause(); }, never},
      {"a cancelled timer", [](HeadlessTest& t) { t.p.timer().schedule(250, [] {}).cancel(); }, never},
      {"a tween that runs",
       [](HeadlessTest& t) { t.p.transition().to(t.rect(0, 0, 10, 10), {.x = 50.0}, {.time = 400}); }, 0},
      {"a tween that waits for its delay",
       [](HeadlessTest& t) { t.p.transition().to(t.rect(0, 0, 10, 10), {.x = 50.0}, {.time = 400, .delay = 300}); },
       0},
      {"an enterFrame listener", [](HeadlessTest& t) { t.p.addEnterFrame([](double) {}); }, 0},
      {"a touch waiting for the frame", [](HeadlessTest& t) { t.p.queueTouch(TouchPhase::began, 0, 5, 5); }, 0},
      {"a key waiting for the frame", [](HeadlessTest& t) { t.p.queueKey(Key::back); }, 0},
      {"a sprite that plays on the stage", [](HeadlessTest& t) { blinker(t, &t.p.stage())->play(t.p.getTimer()); },
       100},
      {"a sprite that plays in a hidden group",
       [](HeadlessTest& t) {
         auto hidden = t.p.display().newGroup(&t.p.stage());
         hidden->isVisible = false;
         blinker(t, hidden.get())->play(t.p.getTimer());
       },
       never},
      {"a hidden sprite that tells its loops",
       [](HeadlessTest& t) {
         auto s = blinker(t, &t.p.stage());
         s->isVisible = false;
         s->onSpriteEvent = [](const char*) {};
         s->play(t.p.getTimer());
       },
       100},
      {"a sprite that stands still", [](HeadlessTest& t) { blinker(t, &t.p.stage()); }, never},
      {"a sound that plays once",
       [effect](HeadlessTest& t) { t.p.audio().play(t.p.audio().loadSound(effect)); },
       -1},  // its length, below
      {"a sound that loops until stopped",
       [effect](HeadlessTest& t) { t.p.audio().play(t.p.audio().loadSound(effect), {.loops = -1}); }, never},
      {"a fade on a looping sound",
       [effect](HeadlessTest& t) {
         int channel = t.p.audio().play(t.p.audio().loadSound(effect), {.loops = -1});
         t.p.audio().fadeTo(channel, 0, 500);
       },
       0},
      {"a looping sound while the audio is paused",
       [effect](HeadlessTest& t) {
         t.p.audio().play(t.p.audio().loadSound(effect), {.loops = -1});
         t.p.audio().fadeTo(0, 0, 500);
         t.p.audio().pause();
       },
       never},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshPlatform t;
    t.app.frame();
    c.arrange(t);
    const double now = t.p.getTimer();
    double expected = c.dueAfterNow;
    if (expected < 0) {
      auto sound = t.p.audio().loadSound(effect);
      ASSERT_TRUE(sound);
      expected = sound->durationMs();
      EXPECT_GT(expected, 0);
    }
    if (expected == never)
      EXPECT_EQ(t.p.nextFrameDue(), never);
    else
      EXPECT_NEAR(t.p.nextFrameDue(), now + expected, 1e-6);
  }
}

TEST_F(NextFrameDue, ARepeatingTimerIsDueAgainAfterItFires) {
  int fired = 0;
  p.timer().schedule(100, [&] { ++fired; }, 0);
  EXPECT_DOUBLE_EQ(p.nextFrameDue(), 100);
  // A loop that sleeps runs its frame at the due time, and the timer fires in it.
  p.runFrame(p.nextFrameDue());
  EXPECT_EQ(fired, 1);
  EXPECT_DOUBLE_EQ(p.nextFrameDue(), 200);
  // A frame a little late fires it once; the next is still due on the timer's own beat.
  p.runFrame(230);
  EXPECT_EQ(fired, 2);
  EXPECT_DOUBLE_EQ(p.nextFrameDue(), 300);
}

TEST_F(NextFrameDue, ATweenKeepsFramesComingUntilItEnds) {
  auto r = rect(0, 0, 10, 10);
  bool done = false;
  p.transition().to(r, {.x = 100.0}, {.time = 200, .onComplete = [&] { done = true; }});
  for (double t = 0; !done; t += 1000.0 / 60) {
    ASSERT_LE(t, 300) << "the tween never ended";
    ASSERT_LE(p.nextFrameDue(), p.getTimer()) << "a frame is due at once while the tween runs";
    p.runFrame(t);
  }
  EXPECT_DOUBLE_EQ(r->x, 100);
  EXPECT_EQ(p.nextFrameDue(), never);
}
