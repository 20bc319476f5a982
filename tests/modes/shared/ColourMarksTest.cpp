// The shape marks of the "S H A P E S" switch on the boards of all three modes: every tile that
// shows a palette colour carries that colour's mark on its top face, tick after tick; the target
// cube and the Versus target hexagons carry the target's; a collected tile takes its mark along;
// with the switch off nothing of it exists. Screenshots in every palette, in colour and in grey.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/PaletteChooserProbe.h"
#include "modes/arcade/ArcadeFixture.h"
#include "modes/classic/ClassicFixture.h"
#include "modes/shared/ColourMarks.h"
#include "modes/versus/VersusFixture.h"

namespace {

using hexlume::Board;
using hexlume::ColourMarks;

// The shape each palette colour carries, colour 1 first.
std::string markFrameOf(int colour) {
  static const char* const frames[] = {"mark-circle", "mark-triangle", "mark-square",
                                       "mark-diamond", "mark-star", "mark-cross"};
  EXPECT_TRUE(colour >= 1 && colour <= 6) << colour;
  return colour >= 1 && colour <= 6 ? frames[colour - 1] : "";
}

constexpr double kTopFaceLift = 0.2466 * 232;  // in the tile's own units

std::shared_ptr<platform::Sprite> markOf(HeadlessPlatform& app, const std::string& cubeName) {
  for (auto& o : app.findAll(ColourMarks::markName(cubeName)))
    if (!o->removed()) return std::dynamic_pointer_cast<platform::Sprite>(o);
  return nullptr;
}

bool shown(const std::shared_ptr<platform::Sprite>& mark) { return mark && HeadlessPlatform::isShown(*mark); }

// The mark lies right above its cube in the drawing order, untinted, on the cube's top face,
// at the cube's scale, turn and opacity.
void expectOnTopFace(const platform::Sprite& mark, const platform::DisplayObject& cube) {
  auto parent = cube.parent();
  ASSERT_TRUE(parent);
  ASSERT_EQ(mark.parent(), parent);
  const auto& children = parent->children();
  auto at = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &cube; });
  ASSERT_NE(at + 1, children.end());
  EXPECT_EQ(at[1].get(), &mark) << cube.name << ": its mark is drawn right after it";
  EXPECT_EQ(mark.blendMode, platform::BlendMode::normal);
  EXPECT_EQ(mark.fill, (platform::Color{1, 1, 1, 1})) << "a mark is never tinted";
  const platform::Point onCube = cube.contentToLocal(mark.localToContent({0, 0}));
  const double lift = kTopFaceLift * (cube.localBox().yMax - cube.localBox().yMin) / 232;
  EXPECT_NEAR(onCube.x, 0, 0.01);
  EXPECT_NEAR(onCube.y, -lift, 0.01);
  EXPECT_DOUBLE_EQ(mark.xScale, cube.xScale);
  EXPECT_DOUBLE_EQ(mark.rotation, cube.rotation);
  EXPECT_DOUBLE_EQ(mark.alpha, cube.alpha);
}

// Every tile of the board that shows a palette colour carries that colour's mark; every other
// tile (no colour yet, a power-up, a block, hidden) shows none. Counts the marks checked.
int expectMarksMatch(HeadlessPlatform& app, Board& board, int paletteSize) {
  int checked = 0;
  for (auto& tile : board.tiles()) {
    SCOPED_TRACE(tile->object->name);
    auto mark = markOf(app, tile->object->name);
    const bool palette = tile->coloured && tile->targetColour >= 1 && tile->targetColour <= paletteSize;
    if (!palette || !HeadlessPlatform::isShown(*tile->object)) {
      EXPECT_FALSE(shown(mark)) << "colour code " << tile->targetColour;
      continue;
    }
    if (!shown(mark)) {
      ADD_FAILURE() << "no mark for colour " << tile->targetColour;
      continue;
    }
    EXPECT_EQ(mark->frameName(), markFrameOf(tile->targetColour));
    expectOnTopFace(*mark, *tile->object);
    ++checked;
  }
  return checked;
}

void expectTargetMark(HeadlessPlatform& app, const std::string& cubeName, int target) {
  SCOPED_TRACE(cubeName);
  auto cube = app.find(cubeName);
  ASSERT_TRUE(cube && HeadlessPlatform::isShown(*cube));
  auto mark = markOf(app, cubeName);
  ASSERT_TRUE(shown(mark));
  EXPECT_EQ(mark->frameName(), markFrameOf(target));
  expectOnTopFace(*mark, *cube);
}

// The frame a dump gives the object of that name, as outside tools read it.
std::string dumpedFrame(const std::string& dump, const std::string& name) {
  const auto at = dump.find("\"name\":\"" + name + "\"");
  if (at == std::string::npos) return "<none>";
  const auto frame = dump.find("\"frame\":\"", at);
  if (frame == std::string::npos || frame > dump.find('}', at)) return "<no frame>";
  const auto start = frame + 9;
  return dump.substr(start, dump.find('"', start) - start);
}

const char* const kDevices[] = {"ipad", "iphone-tall"};

TEST(ColourMarks, ClassicTilesAndTargetCubeCarryTheMarkOfTheirColourTickAfterTick) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Classic g(device);
    g.game->settings.shapeMarks = true;
    g.app.frame();
    expectTargetMark(g.app, "targetCube", g.state().targetColour);
    EXPECT_EQ(dumpedFrame(g.app.dump(), "markTargetCube"), markFrameOf(g.state().targetColour));
    g.startLevel();
    int checked = 0;
    for (int step = 0; step < 24; ++step) {
      g.app.advance(g.state().interval / 3);
      checked += expectMarksMatch(g.app, g.scene->board(), 6);
      // now and then a tile is collected: its mark shrinks and fades with it
      // (a power-up in the target's tint carries no mark: it is not one of these)
      std::vector<std::shared_ptr<platform::DisplayObject>> colourTiles;
      for (auto& o : g.tilesShowing(g.target()))
        for (auto& t : g.scene->board().tiles())
          if (t->object == o && t->targetColour <= 100) colourTiles.push_back(o);
      if (step % 4 == 1 && !colourTiles.empty()) {
        auto tile = colourTiles.front();
        g.tap(*tile);
        g.app.advance(60);
        auto mark = markOf(g.app, tile->name);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->frameName(), markFrameOf(g.state().targetColour));
        EXPECT_LT(tile->xScale, 0.75);
        expectOnTopFace(*mark, *tile);
      }
    }
    EXPECT_GT(checked, 24 * 8) << "most tiles show a colour most of the time";
    // tiles of the board in the dump name their marks' frames
    auto first = g.scene->board().tile(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(dumpedFrame(g.app.dump(), "markTile1"), markFrameOf(first->targetColour));
  }
}

TEST(ColourMarks, ArcadeTilesAndTargetCubeCarryTheMarkOfTheirColourTickAfterTick) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Arcade g(device);
    g.game->settings.shapeMarks = true;
    g.app.frame();
    expectTargetMark(g.app, "targetCube", g.state().targetColour);
    g.startPlay();
    int checked = 0;
    for (int step = 0; step < 24; ++step) {
      g.app.advance(g.state().interval / 3);
      checked += expectMarksMatch(g.app, g.scene->board(), 6);
      if (step % 4 == 1 && !g.plainTargets().empty()) g.tap(*g.plainTargets().front());
    }
    EXPECT_GT(checked, 24 * 8);
  }
}

TEST(ColourMarks, VersusTilesAndTargetHexagonsCarryTheMarkOfTheirColourTickAfterTick) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Versus g(device);
    g.game->settings.shapeMarks = true;
    g.app.advance(1000);
    for (const char* hex : {"p1TargetHex", "p2TargetHex"}) expectTargetMark(g.app, hex, g.state().targetColour);
    g.startLevel();
    int checked = 0;
    for (int step = 0; step < 24; ++step) {
      g.app.advance(1250 / 3.0);
      for (int p = 1; p <= 2; ++p) checked += expectMarksMatch(g.app, g.scene->board(p), 5);
      if (step % 4 == 1) g.collectOne(step % 8 == 1 ? 1 : 2);
    }
    EXPECT_GT(checked, 24 * 10);
    // a catapult's flying tile shows the target colour, and so the target's mark
    ASSERT_TRUE(g.collectOne(2));
    int from = 0;
    for (int n = 1; n <= 16 && !from; ++n)
      if (auto t = g.scene->board(1).tile(n); t && !t->isCollected && HeadlessPlatform::isShown(*t->object)) from = n;
    ASSERT_GT(from, 0);
    g.scene->firePowerup(1, from);
    g.app.advance(200);
    auto flyer = g.app.find("flyingTile");
    ASSERT_TRUE(flyer && HeadlessPlatform::isShown(*flyer));
    auto mark = markOf(g.app, "flyingTile");
    ASSERT_TRUE(shown(mark));
    EXPECT_EQ(mark->frameName(), markFrameOf(g.state().targetColour));
    expectOnTopFace(*mark, *flyer);
    g.app.advance(500);
    EXPECT_FALSE(markOf(g.app, "flyingTile")) << "gone with the tile when it lands";
  }
}

TEST(ColourMarks, WithTheSwitchOffNoMarkExists) {
  Classic g("ipad");
  ASSERT_FALSE(g.game->settings.shapeMarks) << "off by default";
  g.startLevel();
  g.app.advance(3 * g.state().interval);
  EXPECT_EQ(g.app.dump().find("\"name\":\"mark"), std::string::npos);
  // switched on, the marks appear at the next frame; off again, they go
  g.game->settings.shapeMarks = true;
  g.app.frame();
  EXPECT_GT(expectMarksMatch(g.app, g.scene->board(), 6), 0);
  g.game->settings.shapeMarks = false;
  g.app.frame();
  for (auto& tile : g.scene->board().tiles()) EXPECT_FALSE(shown(markOf(g.app, tile->object->name)));
}

TEST(ColourMarks, TheLastTileOfALevelZoomsAwayWithItsMarkAndRemovedTilesLeaveNoMark) {
  Classic g("ipad");
  g.game->settings.shapeMarks = true;
  g.startLevel();
  ASSERT_TRUE(g.playLevel(true));
  auto last = g.liveTiles().front();
  const std::string name = last->name;
  const int target = g.state().targetColour;
  g.tap(*last);
  g.app.advance(120);
  ASSERT_EQ(g.state().levelNumber, 2);
  auto mark = markOf(g.app, name);
  ASSERT_TRUE(shown(mark)) << "the zooming tile keeps its mark";
  EXPECT_EQ(mark->frameName(), markFrameOf(target));
  EXPECT_GT(last->xScale, 1);
  expectOnTopFace(*mark, *last);
  g.app.advance(2500);  // the zoom has faded and the old board is gone
  for (int n = 1; n <= 16; ++n) EXPECT_FALSE(markOf(g.app, "tile" + std::to_string(n))) << n;
  expectTargetMark(g.app, "targetCube", g.state().targetColour);
}

// A grey copy of a screenshot: what a player who sees no colour sees.
struct GreyShot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> lum;
  int at(platform::Point p) const {
    const int x = std::clamp(int(p.x), 0, width - 1), y = std::clamp(int(p.y), 0, height - 1);
    return lum[std::size_t(y) * width + x];
  }
};

GreyShot greyCopy(const std::string& from, const std::string& to) {
  GreyShot shot;
  SDL_Surface* loaded = IMG_Load(from.c_str());
  if (!loaded) return shot;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  shot.width = rgba->w, shot.height = rgba->h;
  shot.lum.resize(std::size_t(rgba->w) * rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    auto* row = static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      std::uint8_t* px = row + 4 * x;
      const auto l = static_cast<std::uint8_t>(std::lround(0.2126 * px[0] + 0.7152 * px[1] + 0.0722 * px[2]));
      px[0] = px[1] = px[2] = l;
      shot.lum[std::size_t(y) * rgba->w + x] = l;
    }
  }
  IMG_SavePNG(rgba, to.c_str());
  SDL_FreeSurface(rgba);
  return shot;
}

std::string shotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

TEST(ColourMarksScreenshots, EveryPaletteInColourAndGreyAndEveryMarkReadsOnItsTile) {
  for (const char* device : kDevices) {
    for (int palette = 1; palette <= 3; ++palette) {
      SCOPED_TRACE(std::string(device) + " palette " + std::to_string(palette));
      PlayedGame g(device, 11);
      g.app.advance(3900);
      hexlume::PaletteChooserProbe::choose(g.game->palette, palette);
      g.game->settings.shapeMarks = true;
      g.p().scenes().gotoScene("game");
      g.app.frame();
      auto* scene = sceneOf<hexlume::ClassicGame>(*g.game, hexlume::scenes::kClassic);
      g.app.advance(1000);
      g.settled();
      g.app.touch(512, 464);
      g.app.advance(500 + scene->state().interval * 3 + 600);
      const std::string name = "shapes-" + std::string(device) + "-palette" + std::to_string(palette);
      ASSERT_TRUE(g.app.screenshot(shotPath(name + ".png")));
      const GreyShot grey = greyCopy(shotPath(name + ".png"), shotPath(name + "-grey.png"));
      ASSERT_GT(grey.width, 0);
      const platform::Transform toPixels = g.p().contentToPixels(grey.width, grey.height);
      int read = 0;
      for (auto& tile : scene->board().tiles()) {
        auto mark = markOf(g.app, tile->object->name);
        if (!shown(mark) || mark->alpha < 1) continue;
        SCOPED_TRACE(mark->frameName());
        // In grey, the shape's dark core and its white outline both stand out, whatever the
        // tile's colour: the core on light tiles, the outline on dark ones.
        const platform::Bounds b = mark->contentBounds();
        const platform::Point centre = toPixels.apply({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
        EXPECT_LT(grey.at(centre), 70) << "dark core";
        int brightest = 0;
        const platform::Point lo = toPixels.apply({b.xMin, b.yMin}), hi = toPixels.apply({b.xMax, b.yMax});
        for (double y = lo.y; y < hi.y; ++y)
          for (double x = lo.x; x < hi.x; ++x) brightest = std::max(brightest, grey.at({x, y}));
        EXPECT_GT(brightest, 225) << "white outline";
        ++read;
      }
      EXPECT_GE(read, 12);
    }
  }
}

}  // namespace

namespace {

TEST(ColourMarksScreenshots, ArcadeAndVersusBoardsWithMarks) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    {
      Arcade g(device);
      g.game->settings.shapeMarks = true;
      g.startPlay();
      g.app.advance(3 * g.state().interval + 100);
      ASSERT_TRUE(g.app.screenshot(shotPath(std::string("shapes-arcade-") + device + ".png")));
    }
    Versus g(device);
    g.game->settings.shapeMarks = true;
    g.app.advance(1000);
    ASSERT_TRUE(g.app.screenshot(shotPath(std::string("shapes-versus-ready-") + device + ".png")));
    g.startLevel();
    g.app.advance(2 * 1250 + 300);
    g.collectOne(1);
    g.app.advance(400);
    ASSERT_TRUE(g.app.screenshot(shotPath(std::string("shapes-versus-") + device + ".png")));
  }
}

}  // namespace
