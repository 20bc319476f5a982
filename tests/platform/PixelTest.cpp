#include <gtest/gtest.h>

#include <SDL.h>

#include <array>

#include "Fixture.h"
#include "sprites/FrameTable.h"

using namespace platform;
using platform::headless::Color255;

namespace {
bool near(Color255 a, Color255 b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
std::string show(Color255 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}
}  // namespace

// What the software renderer draws is what screenshots and colour-reading bots see.
TEST_F(HeadlessTest, BlendModesTintAndOpacityReachThePixels) {
  auto base = rect(512, 384, 1024, 768);
  base->setFillColor(200, 200, 200);
  auto solid = rect(100, 100, 60, 60);
  solid->setFillColor(255, 0, 0);
  auto half = rect(200, 100, 60, 60);
  half->setFillColor(0, 0, 0);
  half->alpha = 0.5;
  auto mul = rect(300, 100, 60, 60);
  mul->setFillColor(0, 128, 255);
  mul->blendMode = BlendMode::multiply;
  auto mulHalf = rect(400, 100, 60, 60);
  mulHalf->setFillColor(0, 0, 0);
  mulHalf->blendMode = BlendMode::multiply;
  mulHalf->alpha = 0.5;
  auto add = rect(500, 100, 60, 60);
  add->setFillColor(50, 0, 0);
  add->blendMode = BlendMode::add;
  auto turned = rect(700, 300, 200, 10);
  turned->setFillColor(0, 255, 0);
  turned->rotation = 90;
  app.render();
  struct Case {
    const char* what;
    double x, y;
    Color255 expected;
  } cases[] = {
      {"normal", 100, 100, {255, 0, 0}},        {"half opacity", 200, 100, {100, 100, 100}},
      {"multiply", 300, 100, {0, 100, 200}},    {"multiply at half", 400, 100, {100, 100, 100}},
      {"add", 500, 100, {250, 200, 200}},       {"rotated, inside", 700, 380, {0, 255, 0}},
      {"rotated, outside", 780, 300, {200, 200, 200}},
  };
  for (const auto& c : cases) EXPECT_TRUE(near(app.pixel(c.x, c.y), c.expected)) << c.what << ": " << show(app.pixel(c.x, c.y));
}

TEST_F(HeadlessTest, SheetTileTakesItsColourUnderMultiply) {
  auto white = rect(512, 384, 1024, 768);
  std::vector<SheetFrame> frames;
  int tile = 0;
  for (const auto& f : spr::frameTable) {
    frames.push_back({double(f.x), double(f.y), double(f.width), double(f.height)});
    if (f.name == "wuerfel") tile = static_cast<int>(frames.size());
  }
  ASSERT_GT(tile, 0);
  auto sheet = p.resources().sheet("spr/sprites.png", frames, spr::sheetContentWidth, spr::sheetContentHeight);
  auto img = p.display().newSheetImage(&p.stage(), sheet, tile, "wuerfel");
  img->x = 512;
  img->y = 384;
  img->setFillColor(230, 40, 90);
  img->blendMode = BlendMode::multiply;
  auto corner = p.display().newSheetImage(&p.stage(), sheet, tile, "wuerfel");
  corner->x = 100;
  corner->y = 100;
  corner->setFillColor(0, 0, 0);
  corner->blendMode = BlendMode::multiply;
  app.render();
  Color255 centre = app.pixel(512, 384);
  // the cube's faces are light, so the tint shows nearly as it is
  EXPECT_GT(centre.r, 150) << show(centre);
  EXPECT_LT(centre.g, 60) << show(centre);
  // beyond the hexagon the frame is transparent: the white shows through untouched
  EXPECT_TRUE(near(app.pixel(100 - 74, 100 - 85), {255, 255, 255})) << show(app.pixel(26, 15));
}

// SDL's software triangle filler used to read far outside large textures drawn large: the
// "@2x" sheet, a tall panel turned and scaled down. It must draw them, and draw them right.
TEST_F(HeadlessTest, LargeTexturesDrawnLargeRenderWhole) {
  std::string file = ::testing::TempDir() + "/hexlume-large.bmp";
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(big, nullptr, 0xff3060c0u);
  SDL_Rect corner{0, 0, 1024, 1024};
  SDL_FillRect(big, &corner, 0xffc06030u);
  ASSERT_EQ(SDL_SaveBMP(big, file.c_str()), 0);
  SDL_FreeSurface(big);
  auto img = p.display().newImageRect(&p.stage(), file, 1050, 768);
  img->x = 300;
  img->y = 384;
  img->rotation = 90;  // half of it lies off the screen
  app.render();
  // turned a quarter clockwise, the texture's top-left quarter lands at the top right
  EXPECT_TRUE(near(app.pixel(500, 150), {0xc0, 0x60, 0x30})) << show(app.pixel(500, 150));
  EXPECT_TRUE(near(app.pixel(500, 600), {0x30, 0x60, 0xc0})) << show(app.pixel(500, 600));
  img->rotation = 0;  // upright, the renderer copies it as a rectangle
  img->x = 900;
  app.render();
  EXPECT_TRUE(near(app.pixel(500, 100), {0xc0, 0x60, 0x30})) << show(app.pixel(500, 100));
  EXPECT_TRUE(near(app.pixel(1000, 600), {0x30, 0x60, 0xc0})) << show(app.pixel(1000, 600));
}
