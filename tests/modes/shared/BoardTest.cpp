// The board model shared by the three modes: geometry, neighbours, build, removal, tap test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "modes/shared/Board.h"
#include "services/SoundPlayer.h"
#include "state/DeviceLayout.h"
#include "state/Settings.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

using namespace hexlume;
using platform::Point;

namespace {

// A board with sounds and a scene on the headless platform. Member order matters: sound is
// initialised from app and settings, so both are declared before it, and destruction in reverse
// drops the board before the scene, sound and random numbers it was given. The touch callback
// captures this, so the object must stay where it is once build() has run.
struct BoardOn {
  // device picks the headless screen and theDevice the device class behind the layout, so the two
  // have to match: "iphone-tall" goes with "iPhoneTall".
  explicit BoardOn(const std::string& device, const std::string& theDevice)
      : app(platform::headless::withScreenshots({device, 3, "", HEXLUME_ASSET_DIR})), sound(app.platform(), settings) {
    layout.deviceClass = deviceClassNamed(theDevice);
    SoundFamily family = soundFamilyFor(layout.deviceClass);
    SoundCatalogue catalogue;
    for (const auto& [key, file] : family.files)
      catalogue[key] = app.platform().audio().loadSound(app.platform().resources().pathOf(file));
    sound.setCatalogue(std::move(catalogue));
    scene = app.platform().display().newGroup(&app.platform().stage());
    board = std::make_unique<Board>(app.platform(), random, sound, *scene, classicBoardConfig(layout));
  }
  platform::headless::HeadlessPlatform app;
  DeviceLayout layout;
  Settings settings;
  platform::RandomNumbers random{3};
  SoundPlayer sound;
  std::shared_ptr<platform::Group> scene;
  std::unique_ptr<Board> board;
  std::vector<int> tapped;  // tiles whose tap test accepted a touch
  void build() {
    // Only the began phase is tested, so a finger that goes down and up again adds its tile once.
    board->buildBoard([this](Tile& t, const platform::TouchEvent& e) {
      if (e.phase == platform::TouchPhase::began && board->tapTest(t, e)) tapped.push_back(t.tileNumber);
    });
  }
  // The tile's origin with the board's scale and offset applied, in the content units that touches
  // use. After a second build the number finds the new tile.
  Point contentCentre(int n) { return board->tile(n)->object->localToContent({0, 0}); }
};

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST(Neighbours, AreSymmetricAndCountThreeOnTheEdgeFourOrSixInside) {
  for (int n = 1; n <= kTileCount; ++n) {
    for (int m : NEIGHBOURS[n]) {
      // If 1 lists 7, then 7 must list 1; an entry made on one side only fails here.
      const auto& back = NEIGHBOURS[m];
      EXPECT_NE(std::find(back.begin(), back.end(), n), back.end()) << n << " lists " << m << " but not back";
    }
    std::size_t count = NEIGHBOURS[n].size();
    bool edge = n == 1 || n == 5 || n == 6 || n == 11 || n == 12 || n == 16;
    if (edge) {
      EXPECT_EQ(count, 3u) << n;
    } else {
      EXPECT_TRUE(count == 4 || count == 6) << n;
    }
    // Ties the helper to the same six edge numbers as the counts above, the tiles on which no bomb
    // may lie.
    EXPECT_EQ(isInnerTile(n), !edge);
  }
}

TEST(Neighbours, AreExactlyTheTilesOneCellAway) {
  // On the lattice a neighbour's centre lies 150 units away (sqrt(75^2 + 130^2) rounds to it).
  for (int n = 1; n <= kTileCount; ++n)
    for (int m = 1; m <= kTileCount; ++m) {
      if (m == n) continue;
      bool listed = std::find(NEIGHBOURS[n].begin(), NEIGHBOURS[n].end(), m) != NEIGHBOURS[n].end();
      // The exact distance is about 150.08, and the next nearest centres are about 260 away, so
      // 151 separates neighbours from the rest. Comparing both ways catches missing entries as
      // well as surplus ones.
      EXPECT_EQ(listed, distance(tileCentre(n), tileCentre(m)) < 151) << n << "-" << m;
    }
}

TEST(Geometry, TileCentresFollowTheRows) {
  struct Case { int tile; double x, y; };
  // Centres are 150 apart in a row and rows 130 apart. Tiles 1 to 5 run from 212 to 212 + 4 * 150
  // = 812; the middle row has six tiles and starts half a step further left, from 137 to 137 + 5 *
  // 150 = 887.
  for (Case c : {Case{1, 212, 252.25}, {5, 812, 252.25}, {6, 137, 382.25}, {11, 887, 382.25}, {3, 512, 252.25},
                 {12, 212, 512.25}, {14, 512, 512.25}, {16, 812, 512.25}}) {
    EXPECT_DOUBLE_EQ(tileCentre(c.tile).x, c.x) << c.tile;
    EXPECT_DOUBLE_EQ(tileCentre(c.tile).y, c.y) << c.tile;
  }
  EXPECT_DOUBLE_EQ(tileCentre(1, {212.5, 340}).y, 340);  // Versus places its board elsewhere
}

TEST(Geometry, ClassicFactorsPerDeviceClass) {
  struct Case { const char* device; const char* model; double scale, dx, dy, radius; };
  // The model changes the factors only within the android class: "Nexus 4" gives 1.17 there, while
  // an iPad with the same model string keeps scale 1 and radius 75.
  for (Case c : {Case{"iPad", "", 1, 0, 0, 75}, {"default", "", 1, 0, 0, 75}, {"iPhone", "", 1.16, -82, -55, 100},
                 {"iPhoneTall", "", 1.4, -205, -150, 100}, {"android", "", 1.3, -155, -105, 100},
                 {"android", "Nexus 4", 1.17, -88, -58, 100}, {"iPad", "Nexus 4", 1, 0, 0, 75}}) {
    DeviceLayout s;
    s.deviceClass = deviceClassNamed(c.device);
    s.model = c.model;
    BoardConfig b = classicBoardConfig(s);
    EXPECT_DOUBLE_EQ(b.boardScale, c.scale) << c.device << c.model;
    EXPECT_DOUBLE_EQ(b.boardOffset.x, c.dx) << c.device << c.model;
    EXPECT_DOUBLE_EQ(b.boardOffset.y, c.dy) << c.device << c.model;
    EXPECT_DOUBLE_EQ(b.tapRadius, c.radius) << c.device << c.model;
  }
}

// The board's background blocks on the stage, the large ones first.
std::vector<std::shared_ptr<platform::Image>> backgroundBlocks(const BoardOn& b) {
  std::vector<std::shared_ptr<platform::Image>> blocks;
  for (const char* name : {"bgBlock", "bgBlockSmall"})
    for (auto& block : b.app.findAll(name)) blocks.push_back(std::dynamic_pointer_cast<platform::Image>(block));
  // The cast gives null for an object that is not an image, and callers use the entries unchecked,
  // so both names must stay reserved for images.
  return blocks;
}

TEST(Build, BackgroundBlocksThenTilesGrowIn) {
  BoardOn b("ipad", "iPad");
  b.build();
  const auto blocks = backgroundBlocks(b);
  ASSERT_FALSE(blocks.empty());
  int large = 0, small = 0;
  for (const auto& block : blocks) {
    if (block->name == "bgBlock") {
      ++large;
      EXPECT_DOUBLE_EQ(block->alpha, 0.3);
      EXPECT_DOUBLE_EQ(block->xScale, 0.1);
      EXPECT_EQ(block->blendMode, platform::BlendMode::multiply);
      EXPECT_NEAR(block->width, 150, 1e-9);
      // The height of a regular hexagon standing on its point: 150 * 2 / sqrt(3) is about 173.205.
      EXPECT_NEAR(block->height, 173.206, 1e-9);
    } else {
      ++small;
      EXPECT_EQ(block->blendMode, platform::BlendMode::screen);
      EXPECT_GT(block->alpha, 0.4);
      // The upper bound is 0.475; the tiny allowance covers rounding when the largest value is
      // drawn.
      EXPECT_LE(block->alpha, 0.4 + 30 / 400.0 + 1e-9);
    }
  }
  EXPECT_EQ(large, 34);
  EXPECT_GE(small, 16);  // at least one small block around each of the 16 blocks behind the tiles
  EXPECT_LE(small, 48);

  ASSERT_EQ(b.board->tiles().size(), 16u);
  for (int n = 1; n <= 16; ++n) {
    auto t = b.board->tile(n);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->object->name, "tile" + std::to_string(n));
    EXPECT_EQ(t->tileNumber, n);
    EXPECT_TRUE(t->isChanging);
    EXPECT_FALSE(t->isCollected);
    EXPECT_EQ(t->holdCounter, 0);
    // Plain colours are 1 to 6. A power-up is stored in the same field as 100 plus its kind, so a
    // fresh tile in this range carries none.
    EXPECT_GE(t->targetColour, 1);
    EXPECT_LE(t->targetColour, 6);
    EXPECT_EQ(t->object->blendMode, platform::BlendMode::multiply);
    EXPECT_EQ(t->object->sequence(), "normal");
    // Black at 30 of 255 until the first colour-change tick tints it.
    EXPECT_EQ(t->object->fill, platform::Color::rgb255(0, 0, 0, 30));
    EXPECT_DOUBLE_EQ(t->object->alpha, 0);
    EXPECT_DOUBLE_EQ(t->object->xScale, 0.001);
  }
  auto played = b.app.audio().callsOf("play");
  EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                          [](const auto& c) { return c.file.find("steinaufbau02") != std::string::npos; }));

  // 500 ms: the blocks may have grown, no tile has started (tiles wait 501 to 1000 ms).
  b.app.advance(495);
  for (int n = 1; n <= 16; ++n) EXPECT_DOUBLE_EQ(b.board->tile(n)->object->alpha, 0) << n;
  // Now at 725 ms, when the large blocks must have finished growing, though some tiles may still
  // be waiting.
  b.app.advance(230);
  for (const auto& block : blocks)
    if (block->name == "bgBlock") {
      EXPECT_NEAR(block->xScale, 1.01, 1e-9);
    }
  // 1000 + 200 ms: every tile stands at its play scale.
  b.app.advance(500);
  for (int n = 1; n <= 16; ++n) {
    auto o = b.board->tile(n)->object;
    EXPECT_NEAR(o->xScale, 0.755, 1e-9) << n;
    EXPECT_NEAR(o->alpha, 1, 1e-9) << n;
    // At scale 0.755 a picture of 200 by 232 units covers 151 by 175.16; the iPad board adds no
    // scale of its own.
    EXPECT_NEAR(o->contentBounds().width(), 151, 0.01) << n;
    EXPECT_NEAR(o->contentBounds().height(), 175.16, 0.01) << n;
  }
}

TEST(Build, PhoneBoardIsScaledAndOffset) {
  BoardOn b("iphone-tall", "iPhoneTall");
  b.build();
  EXPECT_DOUBLE_EQ(b.board->group()->xScale, 1.4);
  Point c = b.contentCentre(1);
  // The scale applies first and the offset is added unscaled: 296.8 - 205 = 91.8 across and 353.15
  // - 150 = 203.15 down.
  EXPECT_NEAR(c.x, 212 * 1.4 - 205, 1e-9);
  EXPECT_NEAR(c.y, 252.25 * 1.4 - 150, 1e-9);
}

// distance is measured in content units from the tile's centre, after the board's scale; counts
// says whether a touch there is accepted.
struct RadiusCase {
  const char* device;
  const char* theDevice;
  double distance;
  bool counts;
};

class TapRadius : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(TapRadius, CountsOnlyStrictlyInsideTheRadius) {
  const RadiusCase& c = GetParam();
  BoardOn b(c.device, c.theDevice);
  b.build();
  // Tiles are fully grown by 1200 ms, so the touch meets a board at rest.
  b.app.advance(1300);
  // Straight below the centre of tile 3, where no other tile's circle reaches.
  Point centre = b.contentCentre(3);
  // The offset is added after the conversion to content units, so the radius is not multiplied by
  // the board's scale. The iPhone leaves the least room: 100.1 below tile 3, the nearest centre in
  // the next row is still about 100.7 away, just outside its radius of 100.
  Point at{centre.x, centre.y + c.distance};
  EXPECT_EQ(b.board->tapTest(*b.board->tile(3), at), c.counts);
  // And through the platform's touch delivery, as a finger would.
  b.app.touch(at.x, at.y);
  // Counts tile 3 alone, and exactly once, so a touch delivered twice would fail too.
  EXPECT_EQ(std::count(b.tapped.begin(), b.tapped.end(), 3), c.counts ? 1 : 0);
}

// Each radius is tried just inside and at or beyond its edge; the cases at exactly 75 and 100 pin
// the strict comparison.
INSTANTIATE_TEST_SUITE_P(Devices, TapRadius,
                         ::testing::Values(RadiusCase{"ipad", "iPad", 0, true}, RadiusCase{"ipad", "iPad", 74.9, true},
                                           RadiusCase{"ipad", "iPad", 75, false},
                                           RadiusCase{"ipad", "iPad", 75.1, false},
                                           RadiusCase{"iphone-tall", "iPhoneTall", 99.9, true},
                                           RadiusCase{"iphone-tall", "iPhoneTall", 100, false},
                                           RadiusCase{"iphone", "iPhone", 99.9, true},
                                           RadiusCase{"iphone", "iPhone", 100.1, false}));

TEST(Removal, TilesShrinkAwayAndLeaveTheListWhenGone) {
  BoardOn b("ipad", "iPad");
  b.build();
  b.app.advance(1300);
  b.board->addPowerupIcon(*b.board->tile(7), 2);
  ASSERT_EQ(b.board->powerupIcons().size(), 1u);
  // This pointer keeps the old tile alive after the list lets go of it, so its object can still be
  // asked at the end.
  auto first = b.board->tile(1);
  b.board->removeAllBlocks(500);
  EXPECT_TRUE(b.board->powerupIcons().empty());  // icons go at once
  // A new level started at once: the old tiles stay ahead of the new ones in the list.
  b.build();
  ASSERT_EQ(b.board->tiles().size(), 32u);
  EXPECT_EQ(b.board->tiles().front(), first);
  // Old and new tiles share their numbers for a while, and the lookup has to return the new one
  // although the old one comes first in the list.
  EXPECT_NE(b.board->tile(1), first);
  b.app.advance(480);
  EXPECT_EQ(b.board->tiles().size(), 32u);  // no removal ends before its duration
  // Now 1020 ms after the removal began, past the latest end of 500 + 500 ms; the 16 tiles left
  // are those of the second build.
  b.app.advance(540);
  EXPECT_EQ(b.board->tiles().size(), 16u);  // all gone within duration + 500 ms
  EXPECT_TRUE(first->object->removed());
  // No frame runs before the check, so the blocks must go within the call itself.
  b.board->removeBGBlocks();
  EXPECT_TRUE(backgroundBlocks(b).empty());
}

TEST(Removal, TilesOnTheirWayOutTakeNoTaps) {
  BoardOn b("ipad", "iPad");
  b.build();
  b.app.advance(1300);
  // Read while tile 8 still stands, so the touch lands on its very centre and would count if the
  // tile were not leaving.
  Point c = b.contentCentre(8);
  b.board->removeAllBlocks(500);
  b.app.touch(c.x, c.y);
  EXPECT_TRUE(b.tapped.empty());
}
