#pragma once
// The board of 16 hexagonal tiles that all three modes play on: tile numbering and geometry,
// the neighbour table, the tile record, the build with its background blocks, the removal and
// the tap test. The numbers that differ between modes come in through BoardConfig.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/DeviceLayout.h"
#include "modes/shared/ColourMarks.h"
#include "ui/Colour.h"
#include "services/SoundPlayer.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/RandomNumbers.h"

namespace hexlume {

inline constexpr int kTileCount = 16;

// NEIGHBOURS[n] lists the tiles that share an edge with tile n (1..16); entry 0 is empty.
extern const std::array<std::vector<int>, kTileCount + 1> NEIGHBOURS;

// The centre of tile n (1..16) in the board group's own units, for tile 1 at the given point:
// rows of 5, 6 and 5, 150 apart within a row, 130 from row to row, the middle row 75 to the left.
platform::Point tileCentre(int tileNumber, platform::Point firstTile = {212, 252.25});
// Edge tiles (1, 5, 6, 11, 12, 16) have three neighbours; the others are inner tiles.
bool isInnerTile(int tileNumber);

struct Tile {
  std::shared_ptr<platform::Sprite> object;  // sequences "normal" and "fehlTAP"
  int targetColour = 0;  // 1..N: palette index; above 100: power-up of kind targetColour - 100
  bool isChanging = true;
  bool isCollected = false;
  int holdCounter = 0;
  int tileNumber = 0;
  // Versus: a blocked tile matches no target and ignores taps until its counter has run out.
  bool isBlocked = false;
  int blockCounter = 0;
  bool coloured = false;  // tinted in a palette colour since the build: its colour is on show
  platform::TouchListener tapFunction;  // attached to object while the tile is in play
};

// The values a mode gives its board. The defaults are Classic's.
struct BoardConfig {
  platform::Point firstTile{212, 252.25};
  platform::Point firstBlock{212.5, 252.5};  // first large background block
  bool backgroundBlocks = true;
  int paletteSize = 6;
  double tileScale = 0.755;
  double blockScale = 1.01;   // the large background blocks grow to it
  bool smallBlocksFadeIn = false;  // Versus: the small blocks fade in instead of showing at once
  bool smallBlocksEverywhere = false;  // around every large block, not only rows 1, 4 and 7
  bool hideEdgeBlocks = false;  // the first and last block of every row (narrow phone halves)
  double growTime = 200;      // tiles grow in with a bounce-out
  bool tilesGrow = true;      // Versus only fades its tiles in
  bool tilesStartColoured = true;  // Arcade's tiles get their first colour at the first tick
  double fehlTapTime = 200;   // one cycle of the wrong-tap blink
  platform::Easing removeEasing = platform::Easing::outExpo;
  double boardScale = 1;
  platform::Point boardOffset{0, 0};
  double tapRadius = 75;
  bool nexus4 = false;        // the build says so on the console
  std::string tileName = "tile";  // tiles are called tileName + number
};

// Classic's board on the device class of the state: its scale, offset and tap radius.
BoardConfig classicBoardConfig(const DeviceLayout& device);

// The offsets of small blocks around a large one, by pattern 1..6.
const std::vector<platform::Point>& smallBlockPattern(int pattern);

class Board {
 public:
  using TapHandler = std::function<void(Tile&, const platform::TouchEvent&)>;

  // The board group is created once, inside parent, and reused for every level. Everything
  // random about it (colours, the order and delays of its animations) comes from random.
  Board(platform::Platform& platform, platform::RandomNumbers& random, SoundPlayer& sound, platform::Group& parent,
        BoardConfig config);

  // Background blocks and 16 new tiles growing in; the tiles call onTap for every touch phase
  // that reaches them and never claim the touch.
  void buildBoard(TapHandler onTap);
  // Power-up icons go at once; every tile shrinks away over ms after a random delay and leaves
  // the list when it is gone.
  void removeAllBlocks(double ms = 500);
  void removeBGBlocks();
  // Every tile leaves the screen and the list at once, without an animation.
  void removeTilesNow();
  // The touch lies strictly within the tap radius of the tile's centre (content coordinates).
  bool tapTest(const Tile& tile, const platform::TouchEvent& touch) const;
  bool tapTest(const Tile& tile, platform::Point contentPoint) const;
  // Stops a tile from taking taps (when it is collected).
  static void detachTap(Tile& tile);
  // Takes a tile out of the list without touching its image: the caller animates and removes
  // it (the Classic level-clear zoom), and the board's removal leaves it alone.
  std::shared_ptr<Tile> release(const Tile& tile);

  void tint(Tile& tile, const Rgb& colour);
  // Tiles built from now on carry the shape mark of the colour they show.
  void markTiles(std::shared_ptr<ColourMarks> marks) { marks_ = std::move(marks); }
  void setAnimation(Tile& tile, const std::string& sequence);
  // The icon of a power-up kind ("pup0" + kind) over the tile, in front of the tiles.
  std::shared_ptr<platform::Image> addPowerupIcon(const Tile& tile, int kind);
  void removePowerupIcons();

  // Tiles in number order; tiles of an old board that are still shrinking come first.
  std::vector<std::shared_ptr<Tile>>& tiles() { return tiles_; }
  // The tiles of the board built last, by number (1..16); nullptr for an old board's tile.
  std::shared_ptr<Tile> tile(int tileNumber) const;
  const std::shared_ptr<platform::Group>& group() const { return group_; }
  const std::vector<std::shared_ptr<platform::Image>>& powerupIcons() const { return icons_; }
  const BoardConfig& config() const { return config_; }
  const std::shared_ptr<const platform::ImageSheet>& sheet() const { return sheet_; }
  // A digest of every tile's state, so that two plays of one game can be told apart by their
  // final boards.
  std::uint32_t digest(std::uint32_t seed = 2166136261u) const;

 private:
  void buildBackground();
  void scatterSmallBlocks(platform::Point centre);
  std::shared_ptr<Tile> newTile(int tileNumber, const TapHandler& onTap);

  platform::Platform& platform_;
  platform::RandomNumbers& random_;
  SoundPlayer& sound_;
  BoardConfig config_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> group_;
  std::vector<std::shared_ptr<Tile>> tiles_;
  std::array<std::weak_ptr<Tile>, kTileCount + 1> current_{};
  std::vector<std::shared_ptr<platform::Image>> bgBlocks_;
  std::vector<std::shared_ptr<platform::Image>> icons_;
  std::shared_ptr<ColourMarks> marks_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
