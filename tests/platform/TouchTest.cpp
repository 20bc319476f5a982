/*
 * Sends simulated fingers at overlapping rectangles and checks which listeners hear them, in what
 * order and with what data. The helper listen adds an entry of name, phase and finger id to the
 * shared log and claims the touch or lets it pass, so the log shows the path of a touch. A full
 * touch logs both a began and an ended phase, which is why tests clear the log between touches.
 * Rectangles are placed by their centre: one at 100 with width 100 spans 50 to 150.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace platform;

TEST_F(HeadlessTest, TouchGoesFrontToBackUntilClaimed) {
  auto back = rect(100, 100, 100, 100, "back");
  auto group = p.display().newGroup(&p.stage());
  group->name = "group";
  auto middle = rect(100, 100, 100, 100, "middle", group.get());
  auto front = rect(100, 100, 100, 100, "front");
  listen(back, true);
  listen(group, false);
  listen(middle, false);
  listen(front, false);
  app.touch(100, 100);
  // the child before its group, the group before what lies behind it
  EXPECT_EQ(log, (std::vector<std::string>{"front:began:0", "middle:began:0", "group:began:0", "back:began:0",
                                           "front:ended:0", "middle:ended:0", "group:ended:0", "back:ended:0"}));
  log.clear();
  // Behind all the others, front no longer hears the touch first; middle is now the foremost
  // object under the finger.
  front->toBack();
  app.touch(100, 100);
  EXPECT_EQ(log.front(), "middle:began:0");
}

TEST_F(HeadlessTest, ObjectsThatCannotBeSeenGetNoTouches) {
  auto target = rect(100, 100, 100, 100, "target");
  listen(target, true);
  struct Case {
    const char* what;
    std::function<void()> set;
    bool reached;
  } cases[] = {
      {"shown", [&] {}, true},
      {"hidden", [&] { target->isVisible = false; }, false},
      {"transparent", [&] { target->alpha = 0; }, false},
      {"transparent but hit-testable", [&] { target->alpha = 0; target->isHitTestable = true; }, true},
      {"in a hidden group", [&] { auto g = p.display().newGroup(&p.stage()); g->insert(target); g->isVisible = false; }, false},
      {"hidden but hit-testable", [&] { target->isVisible = false; target->isHitTestable = true; }, false},
      {"missed", [&] { target->x = 400; }, false},
  };
  for (auto& c : cases) {
    // Each case changes the same target, so its state is put back first. Inserting it into the
    // stage again also takes it out of the hidden group an earlier case left it in.
    target->isVisible = true;
    target->alpha = 1;
    target->isHitTestable = false;
    target->x = 100;
    p.stage().insert(target);
    c.set();
    log.clear();
    // The point 120 lies inside the target's 50 to 150, but outside the 350 to 450 it spans in the
    // missed case. The hit-testable flag makes up for an alpha of 0, but not for isVisible being
    // false.
    app.touch(120, 120);
    EXPECT_EQ(!log.empty(), c.reached) << c.what;
  }
}

TEST_F(HeadlessTest, HitTestFollowsRotationAndScale) {
  auto r = rect(300, 300, 200, 20, "bar");
  r->rotation = 90;  // now 20 wide and 200 tall
  listen(r, true);
  // Turned, the bar spans x 290 to 310 and y 200 to 400, so 380 down hits it. The point 380 across
  // would hit only the unturned bar.
  app.touch(300, 380);
  EXPECT_EQ(log.size(), 2u);
  log.clear();
  app.touch(380, 300);
  EXPECT_TRUE(log.empty());
  r->rotation = 0;
  r->xScale = 0.5;  // 100 wide
  // At half scale the bar spans x 250 to 350, so 360 misses and 340 hits.
  app.touch(360, 300);
  EXPECT_TRUE(log.empty());
  app.touch(340, 300);
  EXPECT_FALSE(log.empty());
}

TEST_F(HeadlessTest, FocusSendsTheRestOfThatFingerToOneObject) {
  auto a = rect(100, 100, 100, 100, "a"), b = rect(400, 100, 100, 100, "b");
  a->addTouchListener([&](const TouchEvent& e) {
    log.push_back(std::string("a:") + phaseName(e.phase));
    // The focus is set for this finger's id in the began phase, so the later phases go to a
    // wherever the finger is.
    if (e.phase == TouchPhase::began) p.setFocus(a, e.id);
    return true;
  });
  listen(b, true);
  app.press(100, 100);
  app.move(400, 100);  // over b, but a holds the focus
  app.release(400, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
  log.clear();
  app.touch(400, 100);  // the focus ended with the finger
  EXPECT_EQ(log.front(), "b:began:0");
}

TEST_F(HeadlessTest, FingersBeginningInOneFrameAreDeliveredInOrder) {
  auto a = rect(100, 100, 100, 100, "a"), b = rect(400, 100, 100, 100, "b");
  std::vector<double> times;
  // The listener takes its own copy of the name, because o is gone once the loop ends.
  for (auto& o : {a, b})
    o->addTouchListener([&, n = o->name](const TouchEvent& e) {
      if (e.phase == TouchPhase::began) {
        log.push_back(n + ":" + std::to_string(e.id));
        times.push_back(e.time);
      }
      return true;
    });
  // Ids follow the order of this list, not the order the objects were made in: the finger on b is
  // 0. Both fingers begin in one frame and so carry the same time.
  app.touches({{400, 100}, {100, 100}});
  EXPECT_EQ(log, (std::vector<std::string>{"b:0", "a:1"}));
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0], times[1]);
}

TEST_F(HeadlessTest, TouchCarriesItsStartPoint) {
  auto a = rect(200, 200, 300, 300, "a");
  std::vector<TouchEvent> seen;
  a->addTouchListener([&](const TouchEvent& e) {
    seen.push_back(e);
    return true;
  });
  app.press(150, 160);
  app.move(220, 260);
  ASSERT_EQ(seen.size(), 2u);
  // The start point stays where the press was while x and y follow the finger.
  EXPECT_EQ(seen[1].xStart, 150);
  EXPECT_EQ(seen[1].yStart, 160);
  EXPECT_EQ(seen[1].x, 220);
  EXPECT_EQ(seen[1].target, a.get());
}

TEST_F(HeadlessTest, ListenerThatRemovesItsObjectEndsDispatchSafely) {
  auto front = rect(100, 100, 100, 100, "front"), back = rect(100, 100, 100, 100, "back");
  back->toBack();
  // The listener lets the touch pass on, so dispatch would go to back next; as back was removed in
  // the same call, neither phase may reach it.
  front->addTouchListener([&](const TouchEvent&) {
    front->removeSelf();
    back->removeSelf();
    return false;
  });
  listen(back, true);
  app.touch(100, 100);
  EXPECT_TRUE(log.empty());
}

// A clipping group passes touches to its children only inside its own box; outside it, what
// lies behind gets them, even where a child reaches out over it.
TEST_F(HeadlessTest, AClippingGroupGivesItsChildrenOnlyTouchesInsideItsBox) {
  auto behind = rect(100, 300, 100, 100, "behind");
  listen(behind, true);
  auto window = p.display().newGroup(&p.stage());
  window->x = 200;  // the box is in the group's own units
  // With the group at x 200 this box covers 200 to 500 across and 250 to 350 down on the stage.
  window->touchClip = Bounds{0, 250, 300, 350, false};
  auto strip = rect(0, 300, 600, 100, "strip", window.get());  // reaches from x = -100 to 500
  listen(strip, true);
  struct Case {
    double x;
    const char* reached;
  } cases[] = {{250, "strip"}, {480, "strip"}, {120, "behind"}, {520, "none"}};
  // The strip also covers 120, but that is outside the box, so behind, spanning 50 to 150, gets
  // the touch. At 520 there is neither strip nor anything behind it.
  for (const auto& c : cases) {
    log.clear();
    app.touch(c.x, 300);
    std::string first = log.empty() ? "none" : log.front().substr(0, log.front().find(':'));
    EXPECT_EQ(first, c.reached) << "at x " << c.x;
  }
  window->touchClip.reset();
  log.clear();
  app.touch(120, 300);
  EXPECT_EQ(log.front(), "strip:began:0") << "without the clip the strip reaches over";
}
