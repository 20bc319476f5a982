/*
 * Builds, animates and clears a board of 16 tiles in rows of 5, 6 and 5 over a scattered
 * background, and answers questions about it: which tile a touch meets, which tiles adjoin, what
 * state they are in. buildBoard creates the tiles and hands every touch on them to the caller's
 * handler, which uses tapTest to settle whether the tile was hit. Tiles are owned by tiles_, while
 * current_ looks up the latest tile of a number without keeping it alive. Removal is gradual, so
 * tiles of an old board can remain in tiles_ for a while.
 */
#include "modes/shared/Board.h"

#include <algorithm>
#include <iostream>

#include "ui/Utilities.h"
#include "sprites/Sprites.h"

namespace hexlume {

// Indexed by tile number, with an empty slot 0 so that no offset is needed. The relation runs both
// ways: if 8 lists 2, then 2 lists 8. Keep it so when editing, and note that isInnerTile relies on
// the list lengths.
const std::array<std::vector<int>, kTileCount + 1> NEIGHBOURS{{
    {},
    {2, 6, 7},
    {1, 3, 7, 8},
    {2, 4, 8, 9},
    {3, 5, 9, 10},
    {4, 10, 11},
    {1, 7, 12},
    {1, 2, 6, 8, 12, 13},
    {2, 3, 7, 9, 13, 14},
    {3, 4, 8, 10, 14, 15},
    {4, 5, 9, 11, 15, 16},
    {5, 10, 16},
    {6, 7, 13},
    {7, 8, 12, 14},
    {8, 9, 13, 15},
    {9, 10, 14, 16},
    {10, 11, 15},
}};

namespace {

constexpr double kTileRowPitch = 130;
constexpr double kTilePitch = 150;
constexpr double kBlockWidth = 150, kBlockHeight = 173.206;
// A quarter of the block height. Three of these rows make about 130, the pitch of the tile rows,
// so background and tiles stay in step.
constexpr double kBlockRowPitch = 43.3;

// Seven rows of large background blocks: count and start relative to the first block.
struct BlockRow {
  int count;
  double dx;
};
// Rows shifted by 75 sit half a tile to the side of their neighbours, which interlocks the blocks.
constexpr std::array<BlockRow, 7> kBlockRows{{{5, 0}, {4, 75}, {5, 0}, {6, -75}, {5, 0}, {4, 75}, {5, 0}}};

// Small blocks around a large one, by pattern 1..6.
const std::array<std::vector<platform::Point>, 6> kSmallBlockPatterns{{
    {{0, -43.3}, {0, 43.3}},
    {{-37.5, -21.65}, {37.5, 21.65}},
    {{-37.5, 21.65}, {37.5, -21.65}},
    {{-37.5, -21.65}, {37.5, -21.65}, {0, 43.3}},
    {{0, -43.3}, {-37.5, 21.65}, {37.5, 21.65}},
    {{0, 0}},
}};

}  // namespace

// The middle row has one tile more and starts half a pitch to the left. Tile 8 is third in that
// row: x = -75 + 2 * 150 = 225 and y = 130 from the first tile, midway between tiles 2 and 3 above
// it.
platform::Point tileCentre(int tileNumber, platform::Point firstTile) {
  int row = tileNumber <= 5 ? 0 : tileNumber <= 11 ? 1 : 2;
  int first = row == 0 ? 1 : row == 1 ? 6 : 12;
  double shift = row == 1 ? -75 : 0;
  return {firstTile.x + shift + (tileNumber - first) * kTilePitch, firstTile.y + row * kTileRowPitch};
}

// A number outside 1 to 6 gets the nearest pattern instead of reading past the array.
const std::vector<platform::Point>& smallBlockPattern(int pattern) {
  return kSmallBlockPatterns[std::clamp(pattern, 1, 6) - 1];
}

// Tiles with exactly three neighbours are the ends of the rows: 1, 5, 6, 11, 12 and 16. The range
// check comes first to keep the index inside the table.
bool isInnerTile(int tileNumber) { return tileNumber >= 1 && tileNumber <= kTileCount && NEIGHBOURS[tileNumber].size() > 3; }

// Picks scale and offset by device; a class not named here keeps the defaults of BoardConfig. The
// model test has to stand before the general Android branch, which would otherwise take that
// device too.
BoardConfig classicBoardConfig(const DeviceLayout& device) {
  BoardConfig c;
  const DeviceClass d = device.deviceClass;
  if (d == DeviceClass::Phone) {
    c.boardScale = 1.16, c.boardOffset = {-82, -55};
  } else if (d == DeviceClass::TallPhone) {
    c.boardScale = 1.4, c.boardOffset = {-205, -150};
  } else if (d == DeviceClass::Android && device.model == "Nexus 4") {
    c.boardScale = 1.17, c.boardOffset = {-88, -58}, c.nexus4 = true;
  } else if (d == DeviceClass::Android) {
    c.boardScale = 1.3, c.boardOffset = {-155, -105};
  }
  c.tapRadius = device.isPhoneClass() ? 100 : 75;
  return c;
}

Board::Board(platform::Platform& platform, platform::RandomNumbers& random, SoundPlayer& sound, platform::Group& parent,
             BoardConfig config)
    : platform_(platform), random_(random), sound_(sound), config_(std::move(config)), sheet_(sprites::loadSheet(platform)) {
  group_ = platform_.display().newGroup(&parent);
  group_->name = "board";
}

// Makes the background first and the tiles after it. Scale and offset are set on the group, so
// tile and block positions are in unscaled board units.
void Board::buildBoard(TapHandler onTap) {
  if (config_.backgroundBlocks) buildBackground();
  group_->xScale = group_->yScale = config_.boardScale;
  group_->x = config_.boardOffset.x;
  group_->y = config_.boardOffset.y;
  if (config_.nexus4)
    std::cout << "- - - - - - - - - - - - - - - NEXUS 4 !!!! - - - - - - - - - - - - - - - " << std::endl;
  sound_.play("aufbauOst");
  for (int n = 1; n <= kTileCount; ++n) {
    auto tile = newTile(n, onTap);
    tiles_.push_back(tile);
    // Tiles of the previous board may still be shrinking in tiles_ under the same number; this
    // entry now points to the new one.
    current_[n] = tile;
  }
  group_->toFront();
}

// Creates one tile, invisible at first, and lets it appear after a random delay so that the board
// does not pop up all at once.
std::shared_ptr<Tile> Board::newTile(int tileNumber, const TapHandler& onTap) {
  auto tile = std::make_shared<Tile>();
  tile->object = platform_.display().newSprite(
      group_.get(), sheet_,
      {sprites::sequence("normal", 44), sprites::sequence("fehlTAP", 14, 2, config_.fehlTapTime, 0)});
  tile->object->name = config_.tileName + std::to_string(tileNumber);
  tile->object->play(platform_.getTimer());
  platform::Point c = tileCentre(tileNumber, config_.firstTile);
  tile->object->x = c.x;
  tile->object->y = c.y;
  tile->object->blendMode = platform::BlendMode::multiply;
  tile->holdCounter = 0;
  tile->isChanging = true;
  tile->isCollected = false;
  tile->tileNumber = tileNumber;
  // Colour 0 means none yet; palette colours start at 1.
  tile->targetColour = config_.tilesStartColoured ? random_.draw(config_.paletteSize) : 0;
  tile->object->setFillColor(0, 0, 0, 30);
  tile->object->alpha = 0;
  tile->object->xScale = tile->object->yScale = config_.tilesGrow ? 0.001 : config_.tileScale;
  platform::TweenProps grow{.alpha = 1.0};
  if (config_.tilesGrow) grow.xScale = grow.yScale = config_.tileScale;
  platform_.transition().to(tile->object, grow,
                            {.time = config_.growTime,
                             .delay = double(500 + random_.draw(500)),
                             .easing = platform::Easing::outBounce});
  // The tile stores this function itself, so a shared pointer captured in it would keep the tile
  // alive for ever.
  std::weak_ptr<Tile> weak = tile;
  tile->tapFunction = [weak, onTap](const platform::TouchEvent& e) {
    if (auto t = weak.lock()) onTap(*t, e);
    return false;  // never claims: overlapping tiles each test the touch themselves
  };
  tile->object->addTouchListener(tile->tapFunction);
  if (marks_) {
    const int paletteSize = config_.paletteSize;
    marks_->follow(tile->object,
                   [weak, paletteSize]() -> std::optional<int> {
                     auto t = weak.lock();
                     if (!t) return std::nullopt;
                     // Only a tinted tile with a palette colour shows its mark. A power-up tile,
                     // with a target above 100, yields 0, and a tile that has gone yields no
                     // value.
                     const bool palette = t->coloured && t->targetColour >= 1 && t->targetColour <= paletteSize;
                     return palette ? t->targetColour : 0;
                   },
                   ColourMarks::markName(tile->object->name));
  }
  return tile;
}

// Lays seven rows of large blocks, each growing in after a random delay. Small blocks are added in
// the first, middle and last rows only, unless the configuration wants them everywhere.
void Board::buildBackground() {
  for (std::size_t row = 0; row < kBlockRows.size(); ++row) {
    bool behindTiles = config_.smallBlocksEverywhere || row == 0 || row == 3 || row == 6;
    for (int i = 0; i < kBlockRows[row].count; ++i) {
      bool edge = i == 0 || i == kBlockRows[row].count - 1;
      platform::Point c{config_.firstBlock.x + kBlockRows[row].dx + i * kTilePitch,
                        config_.firstBlock.y + row * kBlockRowPitch};
      auto block = sprites::frameImage(platform_, group_.get(), sheet_, "wuerfel", kBlockWidth, kBlockHeight);
      block->name = "bgBlock";
      block->x = c.x;
      block->y = c.y;
      block->blendMode = platform::BlendMode::multiply;
      block->alpha = 0.3;
      block->xScale = block->yScale = 0.1;
      platform_.transition().to(block, {.xScale = config_.blockScale, .yScale = config_.blockScale},
                                {.time = 200, .delay = double(random_.draw(500)),
                                 .easing = platform::Easing::outBounce});
      // Stored before the edge check, so hidden blocks are also taken away by removeBGBlocks.
      bgBlocks_.push_back(block);
      if (config_.hideEdgeBlocks && edge) {
        block->isVisible = false;
        continue;
      }
      if (!behindTiles) continue;
      scatterSmallBlocks(c);
      // Now and then the large block is lifted above the small ones just added, which varies the
      // layering.
      if (random_.draw(10) > 6) block->toFront();
    }
  }
}

void Board::scatterSmallBlocks(platform::Point centre) {
  const auto& pattern = smallBlockPattern(random_.draw(6));
  for (platform::Point offset : pattern) {
    auto small = sprites::frameImage(platform_, group_.get(), sheet_, "wuerfel", 75, 86.6);
    small->name = "bgBlockSmall";
    small->x = centre.x + offset.x;
    small->y = centre.y + offset.y;
    small->blendMode = platform::BlendMode::screen;
    // Between 0.4 and 0.475, as 30 / 400 is 0.075.
    small->alpha = 0.4 + random_.draw(30) / 400.0;
    if (config_.smallBlocksFadeIn) {
      // The random alpha must be kept before it is set to 0, as it is the fade's goal.
      double alpha = small->alpha;
      small->alpha = 0;
      platform_.transition().to(small, {.alpha = alpha}, {.time = 400, .easing = platform::Easing::outBounce});
    }
    bgBlocks_.push_back(small);
  }
}

// Icons vanish at once, while each tile shrinks after its own random delay and leaves tiles_ only
// when its animation ends. A tile taken out with release beforehand is not touched.
void Board::removeAllBlocks(double ms) {
  removePowerupIcons();
  for (const auto& tile : tiles_) {
    // A tile on its way out takes no more taps, so it cannot be collected into the next level.
    detachTap(*tile);
    std::weak_ptr<Tile> weak = tile;
    platform_.transition().to(tile->object, {.xScale = 0.01, .yScale = 0.01, .alpha = 0.1},
                              {.time = ms,
                               .delay = double(random_.draw(500)),
                               .easing = config_.removeEasing,
                               .onComplete = life_([this, weak] {
                                 auto t = weak.lock();
                                 if (!t) return;
                                 t->object->removeSelf();
                                 std::erase(tiles_, t);
                               })});
  }
}

void Board::removeBGBlocks() { removeAll(bgBlocks_); }

// The immediate counterpart of removeAllBlocks, with no animation; icons and background stay.
void Board::removeTilesNow() {
  for (const auto& tile : tiles_) {
    detachTap(*tile);
    tile->object->removeSelf();
  }
  tiles_.clear();
}

bool Board::tapTest(const Tile& tile, platform::Point p) const {
  if (!tile.object) return false;
  // The centre is converted to screen content coordinates, so the board's scale and offset are
  // included, but the radius is not scaled. At scale 1.16 neighbouring centres lie 174 apart, so
  // circles of radius 100 overlap and one touch can hit two tiles.
  return hitTestCircle(tile.object->localToContent({0, 0}), p, config_.tapRadius);
}

bool Board::tapTest(const Tile& tile, const platform::TouchEvent& touch) const {
  return tapTest(tile, platform::Point{touch.x, touch.y});
}

void Board::detachTap(Tile& tile) {
  if (tile.object) tile.object->clearTouchListeners();
}

// Takes a tile out of the list and passes the list's share of ownership to the caller; null if it
// is not there. The copy is made before the erase, which could otherwise destroy the tile.
std::shared_ptr<Tile> Board::release(const Tile& tile) {
  auto it = std::find_if(tiles_.begin(), tiles_.end(), [&](const auto& t) { return t.get() == &tile; });
  if (it == tiles_.end()) return nullptr;
  auto kept = *it;
  tiles_.erase(it);
  return kept;
}

// The flag matters as much as the fill: without it the colour mark stays off.
void Board::tint(Tile& tile, const Rgb& c) {
  tile.object->setFillColor(c[0], c[1], c[2]);
  tile.coloured = true;
}

void Board::setAnimation(Tile& tile, const std::string& sequence) {
  // Setting the running sequence again would restart it from the beginning.
  if (tile.object->sequence() == sequence) return;
  tile.object->setSequence(sequence);
  tile.object->play(platform_.getTimer());
}

std::shared_ptr<platform::Image> Board::addPowerupIcon(const Tile& tile, int kind) {
  // Placed in the tiles' own group, so the tile's coordinates can be copied as they are. Kind 3
  // uses the frame "pup03".
  auto icon = sprites::frameImage(platform_, group_.get(), sheet_, "pup0" + std::to_string(kind), kBlockWidth,
                                  kBlockHeight);
  icon->name = "powerupIcon";
  icon->x = tile.object->x;
  icon->y = tile.object->y;
  icons_.push_back(icon);
  return icon;
}

void Board::removePowerupIcons() { removeAll(icons_); }

// Null for a number out of range as well as for a tile that no longer exists, so callers must
// check.
std::shared_ptr<Tile> Board::tile(int tileNumber) const {
  if (tileNumber < 1 || tileNumber > kTileCount) return nullptr;
  return current_[tileNumber].lock();
}

// Folds the tiles' state into one number, starting from seed, so that several digests can be
// chained. The order of tiles_ counts too.
std::uint32_t Board::digest(std::uint32_t seed) const {
  // FNV-1a over the values that decide play; positions and animations are left out.
  std::uint32_t h = seed;
  auto mix = [&h](long long v) {
    for (int i = 0; i < 8; ++i) {
      // Each value goes in as eight bytes, lowest first, so the result does not depend on the
      // machine's byte order.
      h ^= static_cast<std::uint8_t>(v >> (8 * i));
      h *= 16777619u;
    }
  };
  for (const auto& t : tiles_) {
    mix(t->tileNumber);
    mix(t->targetColour);
    // One bit per flag: a tile that is changing and coloured gives 1 + 8 = 9.
    mix((t->isChanging ? 1 : 0) | (t->isCollected ? 2 : 0) | (t->isBlocked ? 4 : 0) | (t->coloured ? 8 : 0));
    mix(t->holdCounter);
    mix(t->blockCounter);
  }
  return h;
}

}  // namespace hexlume
