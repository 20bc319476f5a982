#include "platform/Gamepads.h"

#include <algorithm>
#include <cmath>

#include "platform/Keyboard.h"
#include "platform/Platform.h"

namespace platform {

namespace {

// The codes under which a pad's taps are held, past every keyboard scancode: one per player
// and tile, so that tiles tapped together are fingers of their own.
constexpr int kPadCodeBase = 600;
int padCode(int player, int tile) { return kPadCodeBase + player * 20 + tile; }

Point centreOf(const DisplayObject& o) {
  Bounds b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

}  // namespace

std::optional<PadButton> padButtonNamed(std::string_view name) {
  static const std::pair<std::string_view, PadButton> names[] = {
      {"dpup", PadButton::up}, {"dpdown", PadButton::down}, {"dpleft", PadButton::left},
      {"dpright", PadButton::right}, {"a", PadButton::a}, {"b", PadButton::b},
      {"start", PadButton::start}, {"rightshoulder", PadButton::combo}};
  for (const auto& [n, button] : names)
    if (n == name) return button;
  return std::nullopt;
}

Gamepads::Gamepads(Platform& platform) : platform_(platform) {}

Gamepads::~Gamepads() = default;

std::vector<std::shared_ptr<DisplayObject>> Gamepads::board(int player) const {
  Keyboard& keys = platform_.keyboard();
  std::vector<std::shared_ptr<DisplayObject>> tiles;
  for (int n = 1; n <= 16; ++n) {
    auto tile = keys.sceneTile({player, n});
    if (!tile || !keys.playablePoint(*tile)) return {};
    tiles.push_back(tile);
  }
  return tiles;
}

void Gamepads::button(int player, PadButton b, bool down) {
  if (player < 1 || player > 2) return;
  Cursor& cursor = cursors_[player - 1];
  if (b == PadButton::start) {
    if (down) platform_.tellKey(Key::pause);
    return;
  }
  auto tiles = board(player);
  if (tiles.empty()) {
    cursor.collecting = false;
    cursor.marked.clear();
    // Before a Versus round, A says this pad's player is ready, as any key of his block does.
    if (b == PadButton::a && down && platform_.keyboard().tapStartZone(padCode(player, 0), player)) return;
    if (b == PadButton::a && !down) platform_.keyboard().keyUp(padCode(player, 0));
    return menuButton(b, down);
  }
  boardButton(player, cursor, tiles, b, down);
}

void Gamepads::menuButton(PadButton b, bool down) {
  Keyboard& keys = platform_.keyboard();
  int code = b == PadButton::up     ? scancode::up
             : b == PadButton::down  ? scancode::down
             : b == PadButton::left  ? scancode::left
             : b == PadButton::right ? scancode::right
             : b == PadButton::b     ? scancode::escape
             : b == PadButton::a     ? scancode::returnKey
                                     : 0;
  if (!code) return;
  if (down) keys.keyDown(code, {}, false);
  else keys.keyUp(code);
}

void Gamepads::boardButton(int player, Cursor& cursor, const std::vector<std::shared_ptr<DisplayObject>>& tiles,
                           PadButton b, bool down) {
  if (cursor.tile == 0) cursor.tile = 9;  // the middle row, where a player looks first
  switch (b) {
    case PadButton::up:
    case PadButton::down:
    case PadButton::left:
    case PadButton::right:
      if (down) moveCursor(cursor, tiles, b);
      break;
    case PadButton::a:
      if (!down) break;
      if (!cursor.collecting) {
        tap(player, tiles, {cursor.tile});
      } else if (auto at = std::find(cursor.marked.begin(), cursor.marked.end(), cursor.tile); at != cursor.marked.end()) {
        cursor.marked.erase(at);  // marked twice: unmarked
      } else {
        cursor.marked.push_back(cursor.tile);
      }
      break;
    case PadButton::combo:
      if (down) {
        cursor.collecting = true;
        cursor.marked.clear();
      } else if (cursor.collecting) {
        cursor.collecting = false;
        tap(player, tiles, cursor.marked);
        cursor.marked.clear();
      }
      break;
    case PadButton::b:
      if (down) menuButton(PadButton::b, true);
      break;
    case PadButton::start: break;
  }
  draw(player, cursor, tiles);
}

// To the nearest tile in that direction: the next row up or down before one further off (the
// rows of 5, 6 and 5 lie half a tile apart: up and down go to the left one of the two
// neighbours when both are as near).
void Gamepads::moveCursor(Cursor& cursor, const std::vector<std::shared_ptr<DisplayObject>>& tiles, PadButton b) {
  Point dir = b == PadButton::up ? Point{0, -1} : b == PadButton::down ? Point{0, 1} : b == PadButton::left ? Point{-1, 0} : Point{1, 0};
  Point from = centreOf(*tiles[cursor.tile - 1]);
  int best = 0;
  double bestScore = 0;
  for (int n = 1; n <= 16; ++n) {
    if (n == cursor.tile) continue;
    Point c = centreOf(*tiles[n - 1]);
    double dx = c.x - from.x, dy = c.y - from.y;
    double along = dx * dir.x + dy * dir.y;
    double side = std::abs(dx * dir.y - dy * dir.x);
    if (along <= 1 || side > along) continue;  // only what lies within 45 degrees of the way
    // The next row (or column) first, then the nearest in it.
    double score = std::round(along) * 10000 + side;
    if (!best || score < bestScore) best = n, bestScore = score;
  }
  if (best) cursor.tile = best;
}

// Every tile of the list touched in this one frame, as fingers landing together.
void Gamepads::tap(int player, const std::vector<std::shared_ptr<DisplayObject>>& tiles, const std::vector<int>& numbers) {
  Keyboard& keys = platform_.keyboard();
  for (int n : numbers)
    if (auto at = keys.playablePoint(*tiles[n - 1])) keys.beginTap(padCode(player, n), *at);
  for (int n : numbers) keys.keyUp(padCode(player, n));
}

std::shared_ptr<RoundedRect> Gamepads::newRing(const char* name, double strokeWidth) {
  auto ring = platform_.display().newRoundedRect(platform_.systemLayer().get(), 0, 0, 10, 10, 18);
  ring->name = name;
  ring->fill.a = 0;
  ring->strokeWidth = strokeWidth;
  ring->setStrokeColor(255, 255, 255, 240);
  return ring;
}

void Gamepads::draw(int player, Cursor& cursor, const std::vector<std::shared_ptr<DisplayObject>>& tiles) {
  const char* name = player == 1 ? "padCursor1" : "padCursor2";
  if (!cursor.ring) cursor.ring = newRing(name, 6);
  auto place = [&](RoundedRect& ring, int tile, double grow) {
    Bounds b = tiles[tile - 1]->contentBounds();
    ring.isVisible = true;
    ring.x = (b.xMin + b.xMax) / 2, ring.y = (b.yMin + b.yMax) / 2;
    ring.width = b.width() * grow, ring.height = b.height() * grow;
    platform_.systemLayer()->moveToFront(&ring);
  };
  place(*cursor.ring, cursor.tile, 0.9);
  while (cursor.markRings.size() < cursor.marked.size()) cursor.markRings.push_back(newRing("padMark", 3));
  for (std::size_t i = 0; i < cursor.markRings.size(); ++i) {
    if (i < cursor.marked.size()) place(*cursor.markRings[i], cursor.marked[i], 0.6);
    else cursor.markRings[i]->isVisible = false;
  }
}

void Gamepads::update() {
  for (int player = 1; player <= 2; ++player) {
    Cursor& cursor = cursors_[player - 1];
    if (!cursor.ring || !cursor.ring->isVisible) continue;
    auto tiles = board(player);
    if (!tiles.empty()) {
      draw(player, cursor, tiles);
      continue;
    }
    // The board went (a level ended, a panel came in front): the cursor goes with it, and comes
    // back in the middle, where a player looks first, whatever shape the next board has.
    cursor.tile = 0;
    cursor.ring->isVisible = false;
    for (auto& r : cursor.markRings) r->isVisible = false;
    cursor.collecting = false;
    cursor.marked.clear();
  }
}

int Gamepads::cursorTile(int player) const {
  const Cursor& c = cursors_[player - 1];
  return c.ring && c.ring->isVisible ? c.tile : 0;
}

std::vector<int> Gamepads::markedTiles(int player) const { return cursors_[player - 1].marked; }

}  // namespace platform
