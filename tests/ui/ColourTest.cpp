// Colour conversion between RGB and HSB, and the tint fade on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/Colour.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

namespace {

using namespace hexlume;

struct HsbCase {
  double h, s, b;
  Rgb rgb;
};

TEST(Hsb2rgb, GivesTheColoursOfTheExamples) {
  for (const auto& [h, s, b, rgb] : {
           HsbCase{0, 1, 1, {255, 0, 0}},
           HsbCase{120, 1, 1, {0, 255, 0}},
           HsbCase{359, 1, 1, {255, 0, 4}},
           HsbCase{30, 0.5, 1, {255, 191, 128}},
           HsbCase{240, 1, 0.5, {0, 0, 128}},
           HsbCase{200, 0, 0.5, {128, 128, 128}},  // no saturation: grey whatever the hue
           HsbCase{0, 0, 1, {255, 255, 255}},
           HsbCase{75, 0.3, 0, {0, 0, 0}},  // no brightness: black whatever the rest
           HsbCase{300, 1, 0, {0, 0, 0}},
           HsbCase{360, 1, 1, {255, 0, 0}},  // a full turn is hue 0
           HsbCase{-120, 1, 1, {0, 0, 255}},
           HsbCase{0, 2, 1.5, {255, 0, 0}},  // fractions beyond 0..1 are clamped
       }) {
    EXPECT_EQ(hsb2rgb(h, s, b), rgb) << h << " " << s << " " << b;
  }
}

struct RgbCase {
  int r, g, b;
  int h, s, v;
};

TEST(Rgb2hsb, GivesTheHuesOfTheExamples) {
  for (const auto& [r, g, b, h, s, v] : {
           RgbCase{100, 100, 0, 60, 100, 39},  // red and green share the maximum: red decides
           RgbCase{255, 74, 31, 12, 88, 100},
           RgbCase{0, 120, 255, 212, 100, 100},
           RgbCase{50, 50, 50, 0, 0, 20},
           RgbCase{0, 0, 0, 0, 0, 0},
           RgbCase{255, 255, 255, 0, 0, 100},
           RgbCase{0, 255, 255, 180, 100, 100},  // green before blue
           RgbCase{255, 0, 128, 330, 100, 100},
       }) {
    testing::internal::CaptureStdout();
    Hsb hsb = rgb2hsb(r, g, b);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(hsb.h, h) << r << " " << g << " " << b;
    EXPECT_EQ(hsb.s, s) << r << " " << g << " " << b;
    EXPECT_EQ(hsb.v, v) << r << " " << g << " " << b;
  }
}

TEST(Rgb2hsb, PrintsInputsAndResultOnOneLine) {
  testing::internal::CaptureStdout();
  rgb2hsb(100, 100, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "100\t100\t0\t   -->  60\t100\t39\n");
}

TEST(Rgb2hsb, ReadsBackEveryHueOfAFullRainbow) {
  testing::internal::CaptureStdout();
  for (int hue = 0; hue < 360; ++hue) {
    Rgb c = hsb2rgb(hue, 1, 1);
    EXPECT_NEAR(rgb2hsb(c[0], c[1], c[2]).h, hue, 1) << hue;
  }
  testing::internal::GetCapturedStdout();
}

struct ColorTransitionTest : ::testing::Test {
  platform::headless::HeadlessPlatform app{platform::headless::withScreenshots({"ipad", 7, "", HEXLUME_ASSET_DIR})};
  platform::Platform& p = app.platform();
  std::shared_ptr<platform::Rect> cube = p.display().newRect(&p.stage(), 512, 384, 100, 100);

  Rgb shown() const {
    return {static_cast<int>(std::lround(cube->fill.r * 255)), static_cast<int>(std::lround(cube->fill.g * 255)),
            static_cast<int>(std::lround(cube->fill.b * 255))};
  }
};

TEST_F(ColorTransitionTest, KeepsTheColourUntilTheDelayAndEndsExactlyOnTheTarget) {
  cube->setFillColor(0, 255, 0);
  colorTransition(p.transition(), cube, {255, 0, 0}, {0, 0, 255}, 1000, 200);
  app.advance(150);
  EXPECT_EQ(shown(), (Rgb{0, 255, 0})) << "still its own colour during the delay";
  app.advance(550);  // half way through the fade
  EXPECT_GT(cube->fill.r, 0.3f);
  EXPECT_LT(cube->fill.r, 0.7f);
  EXPECT_NEAR(cube->fill.r + cube->fill.b, 1.0, 1e-6) << "a straight line from red to blue";
  EXPECT_EQ(cube->fill.g, 0.f);
  app.advance(600);
  EXPECT_EQ(cube->fill, platform::Color::rgb255(0, 0, 255)) << "exactly the target, not rounded near it";
}

TEST_F(ColorTransitionTest, DefaultsFadeFromWhiteToBlackInASecond) {
  colorTransition(p.transition(), cube);
  app.advance(500);
  EXPECT_GT(shown()[0], 100);
  EXPECT_LT(shown()[0], 155);
  app.advance(520);
  EXPECT_EQ(shown(), (Rgb{0, 0, 0}));
}

TEST_F(ColorTransitionTest, TheEasingShapesTheFade) {
  auto linear = p.display().newRect(&p.stage(), 0, 0, 10, 10);
  colorTransition(p.transition(), linear, {0, 0, 0}, {255, 255, 255}, 1000, 0, platform::Easing::linear);
  colorTransition(p.transition(), cube, {0, 0, 0}, {255, 255, 255}, 1000, 0, platform::Easing::outExpo);
  app.advance(250);
  EXPECT_LT(linear->fill.r, 0.35f);
  EXPECT_GT(cube->fill.r, 0.75f) << "ease-out covers most of the way early";
}

TEST_F(ColorTransitionTest, ATimeOfZeroSetsTheTargetOnTheFirstFrame) {
  colorTransition(p.transition(), cube, {255, 255, 255}, {10, 20, 30}, 0);
  app.frame();
  EXPECT_EQ(shown(), (Rgb{10, 20, 30}));
}

TEST_F(ColorTransitionTest, AnObjectRemovedMeanwhileIsLeftAloneAndNotKeptAlive) {
  std::weak_ptr<platform::Rect> watched = cube;
  colorTransition(p.transition(), cube, {255, 0, 0}, {0, 0, 255});
  app.advance(100);
  cube->removeSelf();
  cube.reset();
  EXPECT_TRUE(watched.expired()) << "the tween holds the object weakly";
  app.advance(1000);  // the fade runs on without a target
}

TEST_F(ColorTransitionTest, AGroupHasNoColourToFade) {
  auto group = p.display().newGroup(&p.stage());
  auto child = p.display().newRect(group.get(), 0, 0, 10, 10);
  child->setFillColor(0, 255, 0);
  colorTransition(p.transition(), group, {255, 0, 0}, {0, 0, 255}, 0);
  app.frame();
  EXPECT_EQ(group->fill, platform::Color{});
  EXPECT_EQ(child->fill, platform::Color::rgb255(0, 255, 0));
}

}  // namespace
