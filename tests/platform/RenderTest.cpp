#include <gtest/gtest.h>

#include <filesystem>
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
