/*
 * Drives scene changes, slides and overlays, and reads the results from one shared log and from
 * the positions and opacities of the scene views. The scenes are LoggingScenes that append their
 * lifecycle calls to the fixture's log, and touch listeners report there too, so a test can
 * compare the order of what happened. Tests clear the log when earlier entries would get in the
 * way, and move the clock by hand to reach a given point of an effect.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace platform;

namespace {
struct LoggingScene : Scene {
  std::vector<std::string>* log;
  explicit LoggingScene(std::vector<std::string>* l) : log(l) {}
  void note(const char* what) { log->push_back(sceneName + "." + what); }
  void create() override { note("create"); }
  void willEnter() override { note("willEnter"); }
  void didEnter() override { note("didEnter"); }
  void willExit() override { note("willExit"); }
  void didExit() override { note("didExit"); }
  // The joined text is a temporary, alive until note returns; by then note has copied it into the
  // log.
  void overlayClosed(const Scene& overlay) override { note(("overlayClosed:" + overlay.sceneName).c_str()); }
};
}  // namespace

struct SceneTest : HeadlessTest {
  void SetUp() override {
    for (const char* n : {"a", "b", "pop"})
      p.scenes().registerScene(n, [this] { return std::make_unique<LoggingScene>(&log); });
  }
};

TEST_F(SceneTest, LifecycleRunsInOrderAndScenesAreKept) {
  p.scenes().gotoScene("a");
  p.scenes().gotoScene("b", SceneEffect::fade, 500);
  EXPECT_TRUE(p.scenes().isChanging());
  app.advance(600);
  EXPECT_FALSE(p.scenes().isChanging());
  p.scenes().gotoScene("a");
  // Leaving and entering interleave: the old scene's willExit comes before the new one's
  // willEnter, and its didExit before the new one's didEnter. The return to a uses no effect, so
  // it completes inside gotoScene, and it logs no second a.create because the scene was kept.
  EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.willEnter", "a.didEnter", "b.create", "a.willExit",
                                           "b.willEnter", "a.didExit", "b.didEnter", "b.willExit", "a.willEnter",
                                           "b.didExit", "a.didEnter"}));
  EXPECT_EQ(p.scenes().currentName(), "a");
  EXPECT_FALSE(p.scenes().find("b")->view->isVisible);
}

TEST_F(SceneTest, FadeHalvesTheTimeBetweenOutAndIn) {
  p.scenes().gotoScene("a");
  p.scenes().gotoScene("b", SceneEffect::fade, 1000);
  auto av = p.scenes().find("a")->view, bv = p.scenes().find("b")->view;
  // The first 500 ms fade a out and the next 500 fade b in, so 250 and 750 are the middle of each
  // half.
  app.advanceTo(250);
  EXPECT_NEAR(av->alpha, 0.5, 0.02);
  EXPECT_DOUBLE_EQ(bv->alpha, 0);
  app.advanceTo(750);
  EXPECT_NEAR(bv->alpha, 0.5, 0.02);
  app.advanceTo(1100);
  EXPECT_DOUBLE_EQ(bv->alpha, 1);
}

TEST_F(SceneTest, SlidesMoveBothScenesByTheirDistance) {
  p.scenes().setSlideDistance(1152);
  p.scenes().gotoScene("a");
  struct Case {
    SceneEffect effect;
    double inX, inY;
  } cases[] = {
      {SceneEffect::slideLeft, 1152, 0}, {SceneEffect::slideRight, -1152, 0},
      {SceneEffect::slideDown, 0, -768}, {SceneEffect::slideUp, 0, 768},
  };
  // The two scenes take turns as the incoming one (b, a, b, a), so each slide starts from the
  // resting state the last one left.
  const char* next = "b";
  for (const auto& c : cases) {
    const char* prev = next[0] == 'a' ? "b" : "a";
    p.scenes().gotoScene(next, c.effect, 400);
    auto in = p.scenes().find(next)->view, out = p.scenes().find(prev)->view;
    EXPECT_DOUBLE_EQ(in->x, c.inX) << effectName(c.effect);
    EXPECT_DOUBLE_EQ(in->y, c.inY) << effectName(c.effect);
    app.advance(500);
    EXPECT_DOUBLE_EQ(in->x, 0);
    EXPECT_DOUBLE_EQ(in->y, 0);
    EXPECT_FALSE(out->isVisible);
    next = prev;
  }
}

TEST_F(SceneTest, TouchesDuringASceneChangeAreIgnored) {
  p.scenes().gotoScene("a");
  auto r = rect(500, 400, 200, 200, "r", p.scenes().find("a")->view.get());
  listen(r, true);
  p.scenes().gotoScene("b", SceneEffect::slideLeft, 500);
  app.touch(500, 400);
  EXPECT_TRUE(log.empty() || log.back().find("r:") == std::string::npos);
}

TEST_F(SceneTest, ModalOverlayTakesEveryTouchBelowIt) {
  p.scenes().gotoScene("a");
  auto below = rect(100, 100, 100, 100, "below", p.scenes().find("a")->view.get());
  listen(below, true);
  p.scenes().showOverlay("pop", SceneEffect::fromRight, 400, true);
  EXPECT_DOUBLE_EQ(p.scenes().find("pop")->view->x, 1024);
  app.advance(500);
  EXPECT_EQ(p.scenes().overlayName(), "pop");
  auto onTop = rect(600, 100, 100, 100, "onTop", p.scenes().find("pop")->view.get());
  listen(onTop, true);
  // Showing the overlay has logged lifecycle calls, which would spoil the comparison. The touch at
  // 100, 100 hits nothing in the overlay, yet must not fall through to the rectangle below.
  log.clear();
  app.touch(100, 100);
  app.touch(600, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"onTop:began:0", "onTop:ended:0"}));
  p.scenes().hideOverlay(SceneEffect::slideRight, 400);
  app.advance(500);
  EXPECT_EQ(p.scenes().overlayName(), "");
  log.clear();
  app.touch(100, 100);
  EXPECT_EQ(log.front(), "below:began:0");
  // shown again, the overlay blocks again
  p.scenes().showOverlay("pop");
  log.clear();
  app.touch(100, 100);
  EXPECT_TRUE(log.empty());
}

// The scene beneath learns of it as the overlay begins to leave, once, whatever the effect.
TEST_F(SceneTest, TheSceneBelowIsToldWhenItsOverlayCloses) {
  for (SceneEffect effect : {SceneEffect::none, SceneEffect::fromLeft, SceneEffect::fade}) {
    SCOPED_TRACE(effectName(effect));
    p.scenes().gotoScene("a");
    p.scenes().showOverlay("pop", effect, 400);
    app.advance(500);
    log.clear();
    p.scenes().hideOverlay(effect, 400);
    // Without an effect didExit is already logged here, with one it comes later; either way there
    // are at least two entries, which log[1] needs.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "a.overlayClosed:pop") << "as the overlay begins to leave";
    app.advance(500);
    p.scenes().hideOverlay(effect, 400);  // nothing is shown: no second word
    EXPECT_EQ(log, (std::vector<std::string>{"pop.willExit", "a.overlayClosed:pop", "pop.didExit"}));
  }
}

TEST_F(SceneTest, UnknownSceneChangesNothing) {
  p.scenes().gotoScene("a");
  p.scenes().gotoScene("nowhere", SceneEffect::fade);
  EXPECT_EQ(p.scenes().currentName(), "a");
}
