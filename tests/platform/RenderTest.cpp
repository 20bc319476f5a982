#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>
#include <fstream>

#include "platform/Platform.h"
#include "platform/headless/RecordingGraphics.h"

using namespace platform;
using platform::headless::RecordingGraphics;

struct RenderTest : ::testing::Test {
  std::shared_ptr<RecordingGraphics> gfx = std::make_shared<RecordingGraphics>();
  std::unique_ptr<Platform> p;
  void make(const std::string& root = "/nowhere", double ppu = 1) {
    PlatformConfig c;
    c.profile = *findProfile("ipad");
    c.assetRoot = root;
    c.renderPixelsPerUnit = ppu;
    p = std::make_unique<Platform>(c, gfx);
  }
  void SetUp() override { make(); }
  void draw() {
    gfx->calls.clear();
    p->render(*gfx, 1024, 768);
  }
};

TEST_F(RenderTest, NeighboursSharingTextureAndBlendGoInOneCall) {
  for (int i = 0; i < 5; ++i) p->display().newRect(&p->stage(), i * 10, 0, 5, 5);
  auto m = p->display().newRect(&p->stage(), 0, 0, 5, 5);
  m->blendMode = BlendMode::multiply;
  p->display().newRect(&p->stage(), 0, 0, 5, 5);
  draw();
  ASSERT_EQ(gfx->calls.size(), 3u);
  EXPECT_EQ(gfx->calls[0].vertices, 30);
  EXPECT_EQ(gfx->calls[1].blend, BlendMode::multiply);
}

TEST_F(RenderTest, HiddenRemovedAndTransparentObjectsDrawNothing) {
  auto a = p->display().newRect(&p->stage(), 0, 0, 5, 5);
  auto g = p->display().newGroup(&p->stage());
  p->display().newRect(g.get(), 0, 0, 5, 5);
  a->isVisible = false;
  g->alpha = 0;
  draw();
  EXPECT_TRUE(gfx->calls.empty());
  a->isVisible = true;
  a->removeSelf();
  draw();
  EXPECT_TRUE(gfx->calls.empty());
}

TEST_F(RenderTest, VertexColourCarriesTintAndOpacityWeightedForMultiply) {
  gfx->keepVertices = true;
  auto r = p->display().newRect(&p->stage(), 512, 384, 100, 100);
  r->setFillColor(255, 128, 0);
  auto g = p->display().newGroup(&p->stage());
  g->insert(r);
  g->alpha = 0.5;
  draw();
  ASSERT_EQ(gfx->lastVertices.size(), 6u);
  EXPECT_EQ(gfx->lastVertices[0].r, 255);
  EXPECT_EQ(gfx->lastVertices[0].g, 128);
  EXPECT_EQ(gfx->lastVertices[0].a, 128);
  r->blendMode = BlendMode::multiply;
  draw();
  EXPECT_EQ(gfx->lastVertices[0].r, 128);
  EXPECT_EQ(gfx->lastVertices[0].g, 64);
}

TEST_F(RenderTest, CanvasIsLetterBoxedIntoAnyOutput) {
  // a 2048 x 1024 output: the 1024 x 768 area scales by 4/3 and is centred
  Transform m = p->contentToPixels(2048, 1024);
  Point tl = m.apply({0, 0}), br = m.apply({1024, 768});
  EXPECT_NEAR(tl.y, 0, 1e-9);
  EXPECT_NEAR(br.y, 1024, 1e-9);
  EXPECT_NEAR(tl.x, (2048 - 1024 * 4.0 / 3) / 2, 1e-9);
  EXPECT_NEAR(br.x - tl.x, 1024 * 4.0 / 3, 1e-9);
}

TEST_F(RenderTest, DoubleSizeFilesAreChosenOnSharpScreensAndCountHalf) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "hexlume-2x";
  std::filesystem::create_directories(dir / "img");
  std::ofstream(dir / "img/a.png") << "x";
  std::ofstream(dir / "img/a@2x.png") << "x";
  std::ofstream(dir / "img/b.png") << "x";
  struct Case {
    double ppu;
    const char* file;
    double width;
  } cases[] = {{1, "img/a.png", 64}, {2, "img/a.png", 32}, {2, "img/b.png", 64}, {1.4, "img/a.png", 64}};
  for (const auto& c : cases) {
    make(dir.string(), c.ppu);
    auto img = p->display().newImage(&p->stage(), c.file);
    EXPECT_DOUBLE_EQ(img->width, c.width) << c.file << " at " << c.ppu;
  }
}

TEST_F(RenderTest, SheetFramesCutTheirRectanglesAndSpritesStepThroughSequences) {
  auto sheet = p->resources().sheet("spr/s.png", {{0, 0, 100, 50}, {100, 0, 100, 50}, {0, 50, 200, 50}}, 200, 100);
  auto img = p->display().newSheetImage(&p->stage(), sheet, 3, "wide");
  EXPECT_DOUBLE_EQ(img->width, 200);
  EXPECT_FLOAT_EQ(img->v0, 0.5f);
  EXPECT_FLOAT_EQ(img->u1, 1.f);
  auto s = p->display().newSprite(&p->stage(), sheet, {{"blink", {1, 2}, 200, 2}, {"still", {3}, 0, 0}});
  std::vector<std::string> events;
  s->onSpriteEvent = [&](const char* e) { events.push_back(e); };
  s->play(p->getTimer());
  double t = 0;
  auto frameAt = [&](double ms) {
    t = ms;
    p->runFrame(t);
    return s->sheetFrame();
  };
  EXPECT_EQ(frameAt(50), 1);
  EXPECT_EQ(frameAt(120), 2);
  EXPECT_EQ(frameAt(250), 1);  // second loop
  EXPECT_EQ(frameAt(450), 2);  // two loops done: rests on the last frame
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(events, (std::vector<std::string>{"began", "loop", "ended"}));
  s->setSequence("still");
  EXPECT_EQ(s->sheetFrame(), 3);
}

// Filling pixels is the cost of a frame: what an opaque rectangle covers is never drawn, and
// what covers completely is marked so that the backend can write it without blending.
TEST_F(RenderTest, WhatAnOpaqueRectangleCoversIsNotDrawn) {
  gfx->opaqueImages = true;
  auto under = p->display().newRect(&p->stage(), 512, 350, 1024, 700);
  auto small = p->display().newRect(&p->stage(), 100, 100, 50, 50);
  small->blendMode = BlendMode::add;
  auto outside = p->display().newRect(&p->stage(), 500, 715, 100, 50);  // half below the cover
  auto cover = p->display().newImageRect(&p->stage(), "img/bg.jpg", 1100, 700);
  cover->x = 512;
  cover->y = 350;
  auto above = p->display().newRect(&p->stage(), 100, 100, 50, 50);
  above->setFillColor(255, 0, 0, 128);
  draw();
  ASSERT_EQ(gfx->calls.size(), 3u);
  EXPECT_EQ(gfx->calls[0].texture, kWhiteTexture);  // only the rectangle that reaches below the cover
  EXPECT_EQ(gfx->calls[0].vertices, 6);
  EXPECT_TRUE(gfx->calls[1].opaque);  // the cover
  EXPECT_NE(gfx->calls[1].texture, kWhiteTexture);
  EXPECT_FALSE(gfx->calls[2].opaque);  // half transparent, in front
  EXPECT_EQ(gfx->calls[2].vertices, 6);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool opaque;
  } cases[] = {
      {"a cover at half opacity", [&] { cover->alpha = 0.5; }, false},
      {"a turned cover", [&] { cover->rotation = 10; }, true},
      {"a cover in another blend mode", [&] { cover->blendMode = BlendMode::multiply; }, false},
  };
  for (const auto& c : cases) {
    c.change();
    draw();
    int drawn = 0;
    for (const auto& call : gfx->calls) {
      drawn += call.vertices;
      if (call.texture != kWhiteTexture) {
        EXPECT_EQ(call.opaque, c.opaque) << c.what;
      }
    }
    EXPECT_EQ(drawn, 6 * 5) << c.what << " hides nothing";
    cover->alpha = 1;
    cover->rotation = 0;
    cover->blendMode = BlendMode::normal;
  }
}

// Where an opaque image lies over all of a box, nothing the window held there before can show:
// the window need not blacken the box before drawing it. Only pixels wholly inside count.
TEST_F(RenderTest, AnOpaqueImageHidesWhatTheWindowHeldUnderIt) {
  gfx->opaqueImages = true;
  auto cover = p->display().newImageRect(&p->stage(), "img/bg.jpg", 1100, 700);  // drawn first
  cover->x = 512;
  cover->y = 350;
  auto above = p->display().newRect(&p->stage(), 100, 100, 50, 50);
  above->setFillColor(255, 0, 0, 128);
  struct Case {
    const char* what;
    std::function<void()> change;
    PixelBox box;
    bool hidden;
  } cases[] = {
      {"a box under it, to the output's edges", [] {}, {0, 0, 1024, 600}, true},
      {"a box under its lower edge", [] {}, {0, 600, 100, 99}, true},
      {"a box that reaches its edge pixel", [] {}, {0, 600, 100, 100}, false},
      {"a box partly below it", [] {}, {0, 650, 100, 100}, false},
      {"at half opacity", [&] { cover->alpha = 0.5; }, {0, 0, 100, 100}, false},
      {"in another blend mode", [&] { cover->blendMode = BlendMode::multiply; }, {0, 0, 100, 100}, false},
      {"turned", [&] { cover->rotation = 10; }, {400, 300, 10, 10}, false},
  };
  for (const auto& c : cases) {
    c.change();
    p->prepareFrame(*gfx, 1024, 768);
    EXPECT_EQ(p->preparedFrameHides(c.box), c.hidden) << c.what;
    cover->alpha = 1;
    cover->rotation = 0;
    cover->blendMode = BlendMode::normal;
  }
}

// A frame the same as the one on screen is not drawn again; every kind of change is seen.
TEST_F(RenderTest, OnlyAChangedFrameNeedsDrawing) {
  auto sheet = p->resources().sheet("spr/s.png", {{0, 0, 100, 50}, {100, 0, 100, 50}}, 200, 50);
  auto sprite = p->display().newSprite(&p->stage(), sheet, {{"blink", {1, 2}, 200, 0}});
  auto text = p->display().newText(&p->stage(), "S C O R E", 100, 100, "Futura-Light", 20);
  auto box = p->display().newRect(&p->stage(), 300, 300, 40, 40);
  double now = 0;
  auto frame = [&](int width = 1024) {
    p->runFrame(now += 1000.0 / 60);
    bool changed = p->prepareFrame(*gfx, width, 768);
    p->drawPreparedFrame(*gfx);
    return changed;
  };
  EXPECT_TRUE(frame()) << "the first frame";
  EXPECT_FALSE(frame()) << "nothing changed";
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a moved rectangle", [&] { box->x += 1; }},
      {"a new text", [&] { text->setText("S C O R E  1"); }},
      {"a new tint", [&] { box->setFillColor(10, 20, 30); }},
      {"a hidden object", [&] { text->isVisible = false; }},
      {"a tween", [&] { p->transition().to(box, {.alpha = 0.5}, {.time = 100}); }},
      {"a sprite's next frame", [&] { sprite->play(now); now += 120; }},
      {"a removed object", [&] { box->removeSelf(); }},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_TRUE(frame()) << c.what;
    sprite->pause();
    for (int i = 0; i < 10; ++i) frame();  // the tween ends
    EXPECT_FALSE(frame()) << "after " << c.what;
  }
  EXPECT_TRUE(frame(800)) << "another output size";
}

// The box a frame is redrawn in holds every pixel that changed (the old place of what moved, the
// new one, what came and went) and leaves out what stayed, even when it is drawn between changes.
TEST_F(RenderTest, TheChangedBoxHoldsWhatChangedAndLeavesOutWhatStayed) {
  auto left = p->display().newRect(&p->stage(), 100, 100, 20, 20);  // 90..110
  auto still = p->display().newRect(&p->stage(), 600, 500, 300, 300);
  auto right = p->display().newRect(&p->stage(), 200, 100, 20, 20);  // 190..210
  std::shared_ptr<DisplayObject> added;
  auto frame = [&](int width = 1024) {
    p->prepareFrame(*gfx, width, 768);
    p->drawPreparedFrame(*gfx);
    return p->changedBox();
  };
  EXPECT_EQ(frame(), (PixelBox{0, 0, 1024, 768})) << "the first frame";
  EXPECT_TRUE(frame().empty()) << "nothing changed";
  // Whole pixels round the triangles, one more on each side.
  struct Case {
    const char* what;
    std::function<void()> change;
    PixelBox box;
  } cases[] = {
      {"a moved rectangle, both places", [&] { left->x += 10; }, {89, 89, 32, 22}},
      {"a tint on each side of one that stays", [&] {
         left->setFillColor(1, 2, 3);
         right->setFillColor(4, 5, 6);
       }, {99, 89, 112, 22}},
      {"an object that comes", [&] { added = p->display().newRect(&p->stage(), 500.5, 40, 10, 10); }, {494, 34, 13, 12}},
      {"an object that goes in front of one that stays", [&] { added->removeSelf(); }, {494, 34, 13, 12}},
      {"one that goes behind one that stays", [&] { left->removeSelf(); }, {99, 89, 22, 22}},
      {"what goes beyond the output: only where it was", [&] { right->x = 1100; }, {189, 89, 22, 22}},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(frame(), c.box) << c.what;
    EXPECT_TRUE(frame().empty()) << "after " << c.what;
  }
  EXPECT_EQ(frame(800), (PixelBox{0, 0, 800, 768})) << "another output size";
}

// Changes far apart are redrawn in boxes of their own, so that what lies between them is not
// drawn again; changes close together share one; however many there are, a few boxes hold them.
TEST_F(RenderTest, ChangesFarApartGetBoxesOfTheirOwn) {
  struct Spot {
    double x, y;
  };
  const Spot spots[] = {{100, 100}, {150, 100}, {900, 600}, {900, 100}, {100, 600}, {500, 350}, {700, 700}};
  std::vector<std::shared_ptr<Rect>> rects;
  for (const Spot& s : spots) rects.push_back(p->display().newRect(&p->stage(), s.x, s.y, 20, 20));
  auto frame = [&] {
    p->prepareFrame(*gfx, 1024, 768);
    p->drawPreparedFrame(*gfx);
    PixelBoxes boxes = p->changedBoxes();
    std::sort(boxes.begin(), boxes.end(), [](const PixelBox& a, const PixelBox& b) {
      return std::tie(a.y, a.x) < std::tie(b.y, b.x);
    });
    return boxes;
  };
  EXPECT_EQ(frame(), (PixelBoxes{{0, 0, 1024, 768}})) << "the first frame";
  EXPECT_TRUE(frame().empty()) << "nothing changed";
  int tints = 0;
  auto tint = [&](std::initializer_list<int> which) {
    ++tints;
    for (int i : which) rects[std::size_t(i)]->setFillColor(10 * tints, 128, 128);
  };
  struct Case {
    const char* what;
    std::initializer_list<int> tinted;
    PixelBoxes boxes;
  } cases[] = {
      {"two far apart", {0, 2}, {{89, 89, 22, 22}, {889, 589, 22, 22}}},
      {"two close together", {0, 1}, {{89, 89, 72, 22}}},
  };
  for (const auto& c : cases) {
    tint(c.tinted);
    EXPECT_EQ(frame(), c.boxes) << c.what;
  }
  // One gone while another far from it changes: what is drawn between them, and after the one
  // gone, stayed the same.
  rects[5]->removeSelf();
  tint({0});
  EXPECT_EQ(frame(), (PixelBoxes{{89, 89, 22, 22}, {489, 339, 22, 22}})) << "one gone, one changed";
  rects.erase(rects.begin() + 5);
  // All of them: fewer boxes than changes, and every change inside one.
  tint({0, 1, 2, 3, 4, 5});
  PixelBoxes boxes = frame();
  EXPECT_GE(boxes.size(), 2u);
  EXPECT_LT(boxes.size(), std::size(spots) - 2);
  for (const Spot& s : spots) {
    if (s.x == 500) continue;  // the one gone
    auto holds = [&](const PixelBox& b) { return b.x <= s.x - 10 && b.y <= s.y - 10 && b.x + b.w >= s.x + 10 && b.y + b.h >= s.y + 10; };
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), holds)) << s.x << ", " << s.y;
  }
}
