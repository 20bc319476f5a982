/*
 * Exercises the display tree on the headless platform: coordinates and bounds through parents,
 * anchors, child order, removal, text measuring and images that fail to load. Objects are built on
 * the stage or in groups, changed through their fields, and then asked for their geometry or
 * parent.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace platform;

TEST_F(HeadlessTest, ContentCoordinatesThroughNestedTransforms) {
  auto outer = p.display().newGroup(&p.stage());
  outer->x = 100;
  outer->y = 50;
  outer->xScale = outer->yScale = 2;
  auto inner = p.display().newGroup(outer.get());
  inner->rotation = 90;
  auto r = rect(10, 0, 20, 10, "r", inner.get());
  Point c = r->localToContent({0, 0});
  // (10,0) turned a quarter becomes (0,10), doubled (0,20), moved (100,70)
  EXPECT_NEAR(c.x, 100, 1e-9);
  EXPECT_NEAR(c.y, 70, 1e-9);
  // The way back must undo the scale, the turn and both offsets to land on the rectangle's own
  // origin.
  Point back = r->contentToLocal(c);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  Bounds b = r->contentBounds();  // 20 x 10 turned: 10 wide, 20 tall, doubled
  EXPECT_NEAR(b.width(), 20, 1e-9);
  EXPECT_NEAR(b.height(), 40, 1e-9);
}

// The box starts at the position less anchor times size: for anchor (0, 1), x is 100 - 0 * 100 =
// 100 and y is 100 - 1 * 40 = 60.
TEST_F(HeadlessTest, AnchorsPlaceTheBoxAroundThePosition) {
  struct Case {
    double ax, ay, xMin, yMin;
  } cases[] = {{0.5, 0.5, 50, 80}, {0, 0, 100, 100}, {1, 1, 0, 60}, {0, 1, 100, 60}};
  for (const auto& c : cases) {
    auto r = rect(100, 100, 100, 40);
    r->anchorX = c.ax;
    r->anchorY = c.ay;
    Bounds b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, c.xMin);
    EXPECT_DOUBLE_EQ(b.yMin, c.yMin);
  }
}

TEST_F(HeadlessTest, GroupBoundsAreTheUnionOfItsChildren) {
  auto g = p.display().newGroup(&p.stage());
  rect(0, 0, 10, 10, "", g.get());
  rect(100, 50, 10, 10, "", g.get());
  Bounds b = g->contentBounds();
  // Positions are centres by default, so the first child spans -5 to 5 and the second 95 to 105
  // across.
  EXPECT_DOUBLE_EQ(b.xMin, -5);
  EXPECT_DOUBLE_EQ(b.xMax, 105);
  EXPECT_DOUBLE_EQ(b.yMax, 55);
}

TEST_F(HeadlessTest, InsertMovesAnObjectAndKeepsOrder) {
  auto g1 = p.display().newGroup(&p.stage()), g2 = p.display().newGroup(&p.stage());
  auto a = rect(0, 0, 1, 1, "a", g1.get()), b = rect(0, 0, 1, 1, "b", g1.get()), c = rect(0, 0, 1, 1, "c", g1.get());
  // The order goes from a, b, c to b, c, a, and after toBack below to c, b, a.
  a->toFront();
  EXPECT_EQ(g1->child(2), a);
  c->toBack();
  EXPECT_EQ(g1->child(0), c);
  g2->insert(b);
  EXPECT_EQ(g1->numChildren(), 2u);
  EXPECT_EQ(b->parent(), g2);
  g2->insert(g2);  // a group never goes into itself
  EXPECT_EQ(g2->numChildren(), 1u);
  auto inner = p.display().newGroup(g2.get());
  inner->insert(g2);  // nor into its own descendant
  // Had the insert gone through, g2 and inner would each be the other's parent, cut off from the
  // stage.
  EXPECT_EQ(g2->parent().get(), &p.stage());
}

TEST_F(HeadlessTest, RemovedObjectsAreInert) {
  auto g = p.display().newGroup(&p.stage());
  auto child = rect(100, 100, 50, 50, "child", g.get());
  listen(child, true);
  // Watches the group's lifetime without prolonging it.
  std::weak_ptr<Group> weak = g;
  g->removeSelf();
  EXPECT_TRUE(g->removed());
  EXPECT_TRUE(child->removed());  // children go with their group
  EXPECT_FALSE(child->hasTouchListeners());
  app.touch(100, 100);
  EXPECT_TRUE(log.empty());
  // setters and a second removal are harmless; nothing can go back in
  child->x = 5;
  child->removeSelf();
  p.stage().insert(child);
  EXPECT_EQ(child->parent(), nullptr);
  g->insert(rect(0, 0, 1, 1));
  EXPECT_EQ(g->numChildren(), 0u);
  // The child is still held here, so this also shows that a removed child does not own its former
  // group.
  g.reset();
  EXPECT_TRUE(weak.expired());  // nothing else kept it alive
}

TEST_F(HeadlessTest, TextMeasuresItselfAndFollowsItsContent) {
  auto t = p.display().newText(&p.stage(), "H E X", 300, 300, "Futura-Light", 40);
  double w = t->width();
  EXPECT_GT(w, 20);
  EXPECT_GT(t->height(), 30);
  t->setText("H E X L U M E");
  EXPECT_GT(t->width(), w * 1.5);
  // The extra 120 before the font is a wrap width. The text then reports that width, and its
  // height grows past two lines of 24.
  auto wrapped = p.display().newText(&p.stage(), "one two three four five six seven", 0, 0, 120, "FuturaBT-Bold", 24);
  EXPECT_NEAR(wrapped->width(), 120, 1);
  EXPECT_GT(wrapped->height(), 2 * 24);
}

TEST_F(HeadlessTest, MissingImageDrawsNothingAndSaysSo) {
  // Capturing has to start before the image is made, as the message is printed during newImage.
  testing::internal::CaptureStdout();
  auto img = p.display().newImage(&p.stage(), "img/does-not-exist.png");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(img->loaded);
  EXPECT_NE(out.find("img/does-not-exist.png"), std::string::npos);
  // The failed image is still on the stage, and drawing a frame with it must succeed.
  EXPECT_TRUE(app.screenshot(::testing::TempDir() + "/missing.png"));
}
