// The sprite sheet: the frame table is a consistent layout, and both sheet images carry the
// art exactly inside the rectangles the table gives them.
#include "assetImage.h"
#include "sprites/FrameTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

using namespace assettest;

namespace {

bool overlap(const spr::FrameRect& a, const spr::FrameRect& b) {
  // Strict comparisons let frames touch: one that ends at x = 10 does not overlap one that starts
  // there.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The name must be in the table, as the optional is read without a check. Indices count from one,
// hence the - 1.
const spr::FrameRect& frame(std::string_view name) { return spr::frameTable[*spr::frameIndexOf(name) - 1]; }

TEST(AssetFrameTable, FramesAreUniqueInsideTheSheetAndApart) {
  std::set<std::string_view> names;
  for (const spr::FrameRect& f : spr::frameTable) {
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(f.name).second) << "duplicate frame " << f.name;
    EXPECT_GT(f.width, 0);
    EXPECT_GT(f.height, 0);
    EXPECT_GE(f.x, 0);
    EXPECT_GE(f.y, 0);
    EXPECT_LE(f.x + f.width, spr::sheetContentWidth) << f.name;
    EXPECT_LE(f.y + f.height, spr::sheetContentHeight) << f.name;
  }
  // Starting j after i compares each pair once and no frame with itself.
  for (std::size_t i = 0; i < spr::frameTable.size(); ++i)
    for (std::size_t j = i + 1; j < spr::frameTable.size(); ++j)
      EXPECT_FALSE(overlap(spr::frameTable[i], spr::frameTable[j]))
          << spr::frameTable[i].name << " overlaps " << spr::frameTable[j].name;
}

TEST(AssetFrameTable, IndicesCountFromOneAndNamesMatchExactly) {
  // These fixed numbers pin the order of the table: a frame inserted before one of them shifts its
  // index and fails here.
  EXPECT_EQ(spr::frameIndexOf("LUM-weiss"), 1);
  EXPECT_EQ(spr::frameIndexOf("menu-aktiv"), 24);
  EXPECT_EQ(spr::frameIndexOf("menu"), 25);
  EXPECT_EQ(spr::frameIndexOf("wuerfel"), 44);
  // The lookup must not ignore case or trailing spaces.
  EXPECT_EQ(spr::frameIndexOf("Wuerfel"), std::nullopt);
  EXPECT_EQ(spr::frameIndexOf("wuerfel "), std::nullopt);
  const spr::FrameRect& tile = frame("wuerfel");
  EXPECT_EQ((std::array{tile.x, tile.y, tile.width, tile.height}), (std::array{614, 784, 200, 232}));
}

struct SheetCase {
  const char* file;
  int scale;
};
void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.file; }

class AssetSheet : public testing::TestWithParam<SheetCase> {
 protected:
  // Loads a sheet on first use and shares it between the tests of this process. The scale is the
  // index, so slots 1 and 2 are used. A failed load leaves the width at 0 and is tried again at
  // the next call.
  static Image& sheet(int scale) {
    static Image sheets[3];
    Image& s = sheets[scale];
    if (s.width == 0) s = loadImage(assetPath(scale == 1 ? "spr/sprites.png" : "spr/sprites@2x.png"));
    return s;
  }
  // Sum of alpha over a frame's rectangle, in units of one fully opaque base pixel.
  static double coverage(const Image& img, const spr::FrameRect& f, int scale) {
    double sum = 0;
    for (int y = f.y * scale; y < (f.y + f.height) * scale; ++y)
      for (int x = f.x * scale; x < (f.x + f.width) * scale; ++x) sum += img.at(x, y).a / 255.0;
    // Brings both resolutions to one unit: ten opaque base pixels are forty on the double sheet,
    // and 40 / 4 is 10 again.
    return sum / (scale * scale);
  }
};

TEST_P(AssetSheet, HasTheSheetSize) {
  const Image& img = sheet(GetParam().scale);
  EXPECT_EQ(img.width, spr::sheetContentWidth * GetParam().scale);
  EXPECT_EQ(img.height, spr::sheetContentHeight * GetParam().scale);
}

TEST_P(AssetSheet, NothingIsDrawnOutsideTheFrames) {
  const int s = GetParam().scale;
  const Image& img = sheet(s);
  // Stops before any pixel is indexed by frame positions, which would run outside the array if the
  // sheet were missing or too narrow. The tests below begin the same way.
  ASSERT_EQ(img.width, spr::sheetContentWidth * s);
  // One flag for each sheet pixel, in the same row order as pixels, so the same index serves both
  // in the count below.
  std::vector<bool> inside(img.pixels.size(), false);
  for (const spr::FrameRect& f : spr::frameTable)
    for (int y = f.y * s; y < (f.y + f.height) * s; ++y)
      for (int x = f.x * s; x < (f.x + f.width) * s; ++x) inside[static_cast<std::size_t>(y) * img.width + x] = true;
  int stray = 0;
  for (std::size_t i = 0; i < img.pixels.size(); ++i)
    if (!inside[i] && img.pixels[i].a != 0) ++stray;
  EXPECT_EQ(stray, 0) << "opaque pixels between frames would bleed into neighbours";
}

TEST_P(AssetSheet, EveryFrameButTheTouchZoneHasArt) {
  const int s = GetParam().scale;
  const Image& img = sheet(s);
  ASSERT_EQ(img.width, spr::sheetContentWidth * s);
  for (const spr::FrameRect& f : spr::frameTable) {
    // In base pixels, like the result of coverage, so no scale is needed: the 200 by 232 tile has
    // 46400, and its art must cover more than 928 of them.
    const double area = static_cast<double>(f.width) * f.height;
    if (f.name == "btnHitzone") {
      EXPECT_EQ(coverage(img, f, s), 0.0) << "the touch zone must be invisible";
    } else {
      EXPECT_GT(coverage(img, f, s), area * 0.02) << f.name << " is (nearly) empty";
    }
  }
}

TEST_P(AssetSheet, TileIsWhiteWhereItIsOpaque) {
  // Tinting multiplies the tile by its colour: any hue or darkness in it would shift every colour.
  const int s = GetParam().scale;
  const Image& img = sheet(s);
  ASSERT_EQ(img.width, spr::sheetContentWidth * s);
  const spr::FrameRect& f = frame("wuerfel");
  int opaque = 0, darkOrTinted = 0;
  for (int y = f.y * s; y < (f.y + f.height) * s; ++y) {
    for (int x = f.x * s; x < (f.x + f.width) * s; ++x) {
      const Pixel& p = img.at(x, y);
      // The soft edge, less than half opaque, is not judged.
      if (p.a < 128) continue;
      ++opaque;
      const int lo = std::min({p.r, p.g, p.b}), hi = std::max({p.r, p.g, p.b});
      // Shading down to 185 is allowed, but the channels may differ by 3 at most: 190, 190, 188
      // passes and 200, 196, 200 does not.
      if (lo < 185 || hi - lo > 3) ++darkOrTinted;
    }
  }
  // On the base sheet that is more than 32480 of the tile's 46400 pixels.
  EXPECT_GT(opaque, f.width * f.height * s * s * 0.7) << "the cube should fill its frame";
  EXPECT_EQ(darkOrTinted, 0);
  // Halfway across and a quarter of the way down: 614 + 100 and 784 + 58 give the base pixel (714,
  // 842).
  const Pixel& topFace = img.at((f.x + f.width / 2) * s, (f.y + f.height / 4) * s);
  EXPECT_GE(std::min({topFace.r, topFace.g, topFace.b}), 245) << "the lit face is white";
}

TEST_P(AssetSheet, PowerUpIconsLeaveTheCubeCornersClear) {
  const int s = GetParam().scale;
  const Image& img = sheet(s);
  ASSERT_EQ(img.width, spr::sheetContentWidth * s);
  for (const char* name : {"pup01", "pup02", "pup03", "pup04", "pup05", "pup06"}) {
    const spr::FrameRect& f = frame(name);
    // The last pixel inside a frame is at x + width - 1; without the - 1 the check would look
    // outside it.
    const int corners[4][2] = {{f.x, f.y}, {f.x + f.width - 1, f.y}, {f.x, f.y + f.height - 1},
                               {f.x + f.width - 1, f.y + f.height - 1}};
    // s / 2 is 0 on the base sheet and 1 on the double one, where it picks the lower right of the
    // four pixels that stand for the corner.
    for (const auto& c : corners) EXPECT_EQ(img.at(c[0] * s + s / 2, c[1] * s + s / 2).a, 0) << name;
    // ...and the centre carries the icon.
    EXPECT_GT(img.at((f.x + f.width / 2) * s, (f.y + f.height / 2) * s).a, 200) << name;
  }
}

TEST_P(AssetSheet, MissFramesBlinkAgainstEachOther) {
  const int s = GetParam().scale;
  const Image& img = sheet(s);
  ASSERT_EQ(img.width, spr::sheetContentWidth * s);
  auto brightness = [&](const spr::FrameRect& f) {
    double sum = 0, weight = 0;
    for (int y = f.y * s; y < (f.y + f.height) * s; ++y)
      for (int x = f.x * s; x < (f.x + f.width) * s; ++x) {
        const Pixel& p = img.at(x, y);
        // Weighted by alpha, so the colour stored under transparent pixels does not count. A fully
        // transparent frame gives 0 / 0, and the comparison below then fails.
        sum += (p.r + p.g + p.b) / 3.0 * p.a;
        weight += p.a;
      }
    return sum / weight;
  };
  EXPECT_GT(std::abs(brightness(frame("fehlTAP_1")) - brightness(frame("fehlTAP_2"))), 60.0);
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, AssetSheet,
                         testing::Values(SheetCase{"spr/sprites.png", 1}, SheetCase{"spr/sprites@2x.png", 2}),
                         [](const auto& testCase) { return "x" + std::to_string(testCase.param.scale); });

TEST(AssetSheetDoubleResolution, DrawsTheSameArtInTheDoubledRectangles) {
  // Compared frame by frame: the "@2x" art covers the same share of each rectangle as the base art.
  const Image base = loadImage(assetPath("spr/sprites.png"));
  const Image twice = loadImage(assetPath("spr/sprites@2x.png"));
  // Exact widths are required first, because the loops index both images by frame positions.
  ASSERT_EQ(base.width, 1024);
  ASSERT_EQ(twice.width, 2048);
  for (const spr::FrameRect& f : spr::frameTable) {
    double a1 = 0, a2 = 0;
    for (int y = f.y; y < f.y + f.height; ++y)
      for (int x = f.x; x < f.x + f.width; ++x) {
        a1 += base.at(x, y).a;
        // k runs through the 2 by 2 block that stands for one base pixel, k % 2 giving the column
        // and k / 2 the row: (10, 5) becomes (20, 10), (21, 10), (20, 11) and (21, 11). Dividing
        // by 4 adds their mean.
        for (int k = 0; k < 4; ++k) a2 += twice.at(2 * x + k % 2, 2 * y + k / 2).a / 4.0;
      }
    // The alpha sum of a fully opaque frame, which turns both sums into shares from 0 to 1. They
    // may differ by 0.03, since edges are smoothed differently at the two sizes.
    const double area = 255.0 * f.width * f.height;
    EXPECT_NEAR(a1 / area, a2 / area, 0.03) << f.name;
  }
}

}  // namespace
