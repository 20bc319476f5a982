// The palette check: colour-vision simulation, the closest pair of a palette, and the table it
// prints for the shipped palettes.
#include <gtest/gtest.h>

#include <cmath>

#include "menu/PaletteCheck.h"
#include "ui/ColourVision.h"

namespace {

using namespace hexlume;

TEST(ColourVision, LabOfPrimariesAndGreysMatchesTheReference) {
  struct Case {
    Rgb rgb;
    Lab lab;
  };
  // Reference values of sRGB under D65.
  for (const auto& [rgb, lab] : {Case{{255, 255, 255}, {100, 0, 0}}, Case{{0, 0, 0}, {0, 0, 0}},
                                 Case{{255, 0, 0}, {53.24, 80.09, 67.20}}, Case{{0, 255, 0}, {87.73, -86.18, 83.18}},
                                 Case{{0, 0, 255}, {32.30, 79.19, -107.86}}, Case{{128, 128, 128}, {53.59, 0, 0}}}) {
    const Lab seen = seenAs(rgb, Vision::normal);
    EXPECT_NEAR(seen.l, lab.l, 0.05);
    EXPECT_NEAR(seen.a, lab.a, 0.05);
    EXPECT_NEAR(seen.b, lab.b, 0.05);
  }
}

TEST(ColourVision, GreysLookTheSameToEveryoneAndColourBlindnessMergesItsColours) {
  for (Vision v : kVisions)
    for (int g : {0, 60, 200, 255}) EXPECT_NEAR(labDistance(seenAs({g, g, g}, v), seenAs({g, g, g}, Vision::normal)), 0, 0.6);
  // Red and green are far apart to a normal eye and close without L or M cones.
  const Rgb red{200, 80, 0}, green{90, 120, 0};
  const double normal = labDistance(seenAs(red, Vision::normal), seenAs(green, Vision::normal));
  EXPECT_LT(labDistance(seenAs(red, Vision::protan), seenAs(green, Vision::protan)), normal / 2);
  EXPECT_LT(labDistance(seenAs(red, Vision::deutan), seenAs(green, Vision::deutan)), normal / 2);
}

TEST(ColourVision, ClosestPairIsTheMostAlikeTwoColours) {
  const std::vector<Rgb> palette{{0, 0, 0}, {255, 255, 255}, {250, 250, 250}, {128, 0, 0}};
  ClosestPair pair = closestPair(palette, Vision::normal);
  EXPECT_EQ(pair.first, 2);
  EXPECT_EQ(pair.second, 3);
  EXPECT_NEAR(pair.distance, labDistance(seenAs({255, 255, 255}, Vision::normal), seenAs({250, 250, 250}, Vision::normal)),
              1e-9);
  EXPECT_EQ(closestPair({{1, 2, 3}}, Vision::tritan).distance, 0) << "one colour has no pair";
}

TEST(PaletteCheck, ShippedPalettesGiveTheFiguresOfTheColourVisionReport) {
  struct Expected {
    const char* name;
    int normal, protan, deutan, tritan;
  };
  const std::vector<PaletteRow> rows = checkShippedPalettes();
  ASSERT_GE(rows.size(), 3u);
  const Expected expected[] = {{"1", 65, 8, 10, 17}, {"2", 33, 25, 17, 21}, {"3", 46, 8, 20, 13}};
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(expected[p].name);
    EXPECT_EQ(rows[p].name, expected[p].name);
    const int figures[] = {expected[p].normal, expected[p].protan, expected[p].deutan, expected[p].tritan};
    for (std::size_t v = 0; v < kVisions.size(); ++v)
      EXPECT_EQ(std::lround(rows[p].closest[v].distance), figures[v]) << visionName(kVisions[v]);
  }
  // The default palette's weak spots the report names: green/yellow for protans, blue/purple
  // for deutans.
  EXPECT_EQ(std::pair(rows[0].closest[1].first, rows[0].closest[1].second), std::pair(2, 4));
  EXPECT_EQ(std::pair(rows[0].closest[2].first, rows[0].closest[2].second), std::pair(3, 5));
  // Arcade plays palette 1's colours; Versus its own five.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3].name, "arcade");
  EXPECT_EQ(rows[4].name, "versus");
  for (std::size_t v = 0; v < kVisions.size(); ++v)
    EXPECT_DOUBLE_EQ(rows[3].closest[v].distance, rows[0].closest[v].distance);
}

TEST(PaletteCheck, TablePrintsOneRowPerPaletteWithRoundedFiguresAndPairs) {
  const std::string table = formatPaletteTable({checkPalette("1", {{255, 74, 31}, {0, 255, 0}, {0, 120, 255},
                                                                   {255, 255, 0}, {200, 20, 255}, {0, 255, 255}})});
  EXPECT_EQ(table,
            "| palette | normal | protan | deutan | tritan |\n"
            "|---|---|---|---|---|\n"
            "| 1 | 65 (3/5) | 8 (2/4) | 10 (3/5) | 17 (2/6) |\n");
}

}  // namespace
