// The two Versus boards: their build, the shared colour beat, taps and the attacks they make,
// block overlays, catapults and the tiles they send back.
#include <algorithm>

#include <utility>

#include "ui/Utilities.h"

#include "modes/versus/VersusGame.h"
#include "sprites/Sprites.h"

namespace hexlume {

using platform::Easing;

namespace {
// Stands in targetColour instead of a palette number. changeColour takes values of 100 and above
// as not free for a catapult.
constexpr int kCatapult = 101;
constexpr double kTileScale = 0.75;
// The edge tiles a phone's narrow half leaves out.
bool hiddenOnPhone(int n) { return n == 1 || n == 5 || n == 6 || n == 11 || n == 12 || n == 16; }
// Players are numbered 1 and 2, so 3 - 1 gives 2 and 3 - 2 gives 1.
int opponent(int p) { return 3 - p; }
}  // namespace

void VersusGame::tintTile(Tile& tile, const Rgb& c) {
  tile.object->setFillColor(c[0], c[1], c[2]);
  tile.coloured = true;
}

// A new board refuses taps until changeColour sets boardActive again on the first beat. The edge
// tiles left out on a phone are only made invisible, so they stay in the board and still take
// colours.
void VersusGame::buildBoard(int p) {
  s_.boardActive = false;
  Board& board = *players_[p].board;
  board.buildBoard(life_([this, p](Tile& tile, const platform::TouchEvent& e) { tileTapped(p, tile, e); }));
  const bool phone = services_.device.isPhoneClass();
  for (int n = 1; n <= kTileCount; ++n) {
    auto tile = board.tile(n);
    if (!tile) continue;
    tile->targetColour = 0;  // no colour until the first beat of the level
    tile->isBlocked = false;
    tile->blockCounter = 0;
    if (phone && hiddenOnPhone(n)) tile->object->isVisible = false;
  }
}

void VersusGame::startTimers() {
  // Starting again replaces the running beat, so two never overlap. The first changeColour comes a
  // full 1250 ms later.
  colorTimer_.cancel();
  colorTimer_ = p_.timer().schedule(1250, life_([this] { changeColour(); }), 0);
}

void VersusGame::pauseTimers() { colorTimer_.pause(); }
void VersusGame::unpauseTimers() { colorTimer_.resume(); }
void VersusGame::cancelTimers() { colorTimer_.cancel(); }

// If the draw hits the colour to avoid, the next one is taken, wrapping at the end: in a palette
// of 5, avoiding 5, a draw of 5 gives 5 % 5 + 1 = 1. An uncoloured tile passes 0, so its draw
// stands.
int VersusGame::drawColour(int avoid) {
  int c = services_.playRandom.draw(kPaletteSize);
  if (c == avoid) c = c % kPaletteSize + 1;
  return c;
}

// One beat for both boards. Old catapults expire, then each pair of tiles with the same number
// gets either two catapults or one shared colour, while blocked tiles count down instead. A pause
// asked for earlier is taken up here and carried out last.
void VersusGame::changeColour() {
  int pauseAskedBy = 0;
  if (!s_.matchOver) {
    s_.boardActive = true;
    s_.levelStartLock = false;
    pauseAskedBy = std::exchange(pauseAskedBy_, 0);
  }
  const int left1 = s_.tilesToWin - s_.collected[1];
  const int left2 = s_.tilesToWin - s_.collected[2];
  // Must run before the loop: it turns the catapult value back into an ordinary colour, so this
  // same beat can recolour the tile or place a new catapult there.
  expireCatapults();
  Board& b1 = *players_[1].board;
  Board& b2 = *players_[2].board;
  for (int n = 1; n <= kTileCount; ++n) {
    auto t1 = b1.tile(n), t2 = b2.tile(n);
    if (!t1 || !t2) continue;
    const int r = services_.playRandom.draw(100);
    // isBlocked stays set until the beat that recolours the tile, so a tile whose counter has just
    // reached 0 still gets no catapult.
    auto free = [](const Tile& t) { return t.targetColour < 100 && t.isChanging && !t.isBlocked; };
    const bool bothPlaying = s_.collected[1] >= 1 && s_.collected[1] <= 15 && s_.collected[2] >= 1 &&
                             s_.collected[2] <= 15;
    // A draw of 81 to 100 places the catapults, about one chance in five for a pair that is free
    // on both boards.
    if (bothPlaying && r > 80 && free(*t1) && free(*t2)) {
      placeCatapult(1, *t1);
      placeCatapult(2, *t2);
      continue;
    }
    int c = drawColour(t1->targetColour);
    const int chance = services_.playRandom.draw(10);
    // Close to the end of a level the target colour comes round more often.
    if (left1 <= 6 || left2 <= 6) c = chance >= 8 ? s_.targetColour : drawColour(t1->targetColour);
    // Overrides the choice above. With 3 or fewer left to either player, a chance of 5 to 10 gives
    // the target colour outright, six in ten, against three in ten at 6 left; the fallback draw
    // may still land on it.
    if (left1 <= 3 || left2 <= 3) c = chance >= 5 ? s_.targetColour : drawColour(t1->targetColour);
    if (left1 == 1 && left2 == 1) c = s_.targetColour;
    // A tile blocked with a counter of 1 swells to 0.5 on the next beat and takes a colour and
    // taps again on the beat after. Blocked 400 ms before a beat, it is out for 400 + 1250 = 1650
    // ms. Collected tiles have isChanging false and a counter of 0, so neither branch touches
    // them.
    for (Tile* t : {t1.get(), t2.get()}) {
      if (t->isChanging && t->blockCounter == 0) {
        t->targetColour = c;
        t->isBlocked = false;
        tintTile(*t, colour(c));
        t->object->xScale = t->object->yScale = kTileScale;
        t->object->blendMode = platform::BlendMode::multiply;
      } else if (t->blockCounter >= 1) {
        --t->blockCounter;
        double to = t->blockCounter == 0 ? 0.5 : t->blockCounter == 1 ? 0.33 : 0.25;
        p_.transition().to(t->object, {.xScale = to, .yScale = to}, {.time = 500, .easing = Easing::outBounce});
      }
    }
    // Two steps a beat: an overlay placed with 2 steps goes to 1 on the first call and starts to
    // swell on the second, ending at 0. The first call of the next beat removes it, just as the
    // tile is recoloured.
    advanceBlockOverlays(n);
    advanceBlockOverlays(n);
  }
  if (pauseAskedBy) pauseMulti(pauseAskedBy);  // once the boards show this beat's colours
}

// The tile itself carries the catapult value; the icon only marks it and copies its visibility, so
// none shows over a tile hidden on a phone.
void VersusGame::placeCatapult(int p, Tile& tile) {
  Board& board = *players_[p].board;
  auto icon = sprites::frameImage(p_, board.group().get(), sheet_, "pup06", 150, 173.206);
  icon->name = "p" + std::to_string(p) + "Catapult";
  icon->x = tile.object->x, icon->y = tile.object->y;
  icon->isVisible = tile.object->isVisible;
  tile.targetColour = kCatapult;
  tintTile(tile, colour(s_.targetColour));
  icon->toFront();
  catapults_.push_back({icon, tile.tileNumber, p});
}

// Player and number are both compared, because catapults are placed in pairs with the same number
// on both boards.
void VersusGame::removeCatapult(int p, int tileNumber) {
  std::erase_if(catapults_, [&](CatapultIcon& c) {
    if (c.fromPlayer != p || c.tileNumber != tileNumber) return false;
    c.object->removeSelf();
    return true;
  });
}

// Last beat's catapults are over: their tiles play on in the target colour. A tile that was
// collected meanwhile stays collected.
void VersusGame::expireCatapults() {
  for (auto& c : catapults_) {
    auto tile = players_[c.fromPlayer].board->tile(c.tileNumber);
    if (tile && !tile->isCollected) {
      tile->targetColour = s_.targetColour;
      tile->isChanging = true;
      tile->isBlocked = false;
    }
    c.object->removeSelf();
  }
  catapults_.clear();
}

// New shapes lie above the tile, so the callers bring the tile to the front afterwards. The grey
// outer shape at 0.75 then shows around the tile, shrunk to 0.33.
void VersusGame::placeBlockOverlay(int p, const Tile& tile) {
  platform::Group* g = players_[p].board->group().get();
  auto outer = sprites::frameImage(p_, g, sheet_, "wuerfel", 200, 231);
  outer->xScale = outer->yScale = 0.75;
  outer->setFillColor(150, 150, 150);
  auto inner = sprites::frameImage(p_, g, sheet_, "wuerfel", 200, 231);
  inner->xScale = inner->yScale = 0.5;
  inner->rotation = 180;
  for (auto& o : {outer, inner}) {
    o->name = "p" + std::to_string(p) + "BlockOverlay";
    o->x = tile.object->x, o->y = tile.object->y;
    blocks_.push_back({o, tile.tileNumber, 2});
  }
}

// One step of the overlays over tile number n on either board: they swell on the beat after
// the block and fade out before the tile takes a colour again.
void VersusGame::advanceBlockOverlays(int tileNumber) {
  for (auto& b : blocks_) {
    if (b.tileNumber != tileNumber) continue;
    if (b.steps <= 0) {
      b.object->removeSelf();
      continue;
    }
    // The fade is due 100 + 1250 ms after the swell starts. On a steady beat the removal above
    // comes first, at 1250 ms; when the beat is paused or cancelled, the fade clears the overlay
    // instead.
    if (b.steps == 1) {
      std::weak_ptr<platform::Image> weak = b.object;
      p_.transition().to(b.object, {.xScale = 0.75, .yScale = 0.75, .alpha = 0.8},
                         {.time = 100, .easing = Easing::outExpo, .onComplete = life_([this, weak] {
                            auto o = weak.lock();
                            if (!o || o->removed()) return;
                            p_.transition().to(o, {.alpha = 0},
                                               {.time = 100, .delay = 1250, .onComplete = [o] { o->removeSelf(); }});
                          })});
    }
    --b.steps;
  }
  std::erase_if(blocks_, [](const BlockOverlay& b) { return b.object->removed(); });
}

// A hit collects the tile and blocks the opponent's tile of the same number; a miss blocks the
// player's own. A blocked tile ignores taps, so a miss costs at least one full beat.
void VersusGame::tileTapped(int p, Tile& tile, const platform::TouchEvent& e) {
  if (e.phase != platform::TouchPhase::began || s_.paused) return;
  if (!players_[p].board->tapTest(tile, e) || s_.matchOver || !s_.boardActive) return;
  if (tile.isBlocked) return;
  const int q = opponent(p);
  if (tile.targetColour == s_.targetColour || tile.targetColour == kCatapult) {
    const bool catapult = tile.targetColour == kCatapult;
    auto mirror = players_[q].board->tile(tile.tileNumber);
    // isChanging is false on a tile still flying back to its board, so it cannot be blocked before
    // it lands. When this test fails, a catapult does not fire either and the tap only collects.
    if (mirror && mirror->isChanging && !mirror->isCollected && !mirror->isBlocked && !tile.isCollected) {
      mirror->blockCounter = 1;
      if (catapult) {
        firePowerup(p, tile.tileNumber);
        tile.object->alpha = 0;
      }
      // A catapult lying on the blocked tile goes with the block: a grey tile never counts.
      removeCatapult(q, tile.tileNumber);
      mirror->targetColour = 0;
      mirror->isBlocked = true;
      mirror->object->xScale = mirror->object->yScale = 0.33;
      mirror->object->setFillColor(100, 100, 100);
      placeBlockOverlay(q, *mirror);
      mirror->object->toFront();
      attackFlash(onScene(*tile.object), onScene(*mirror->object));
    }
    // The icon never outlives its collected tile.
    if (catapult) removeCatapult(p, tile.tileNumber);
    services_.sound.playTapTone();
    tile.isCollected = true;
    tile.isChanging = false;
    Board::detachTap(tile);
    p_.transition().to(tile.object, {.xScale = 0.1, .yScale = 0.1, .alpha = 0}, {.time = 100, .easing = Easing::inExpo});
    // The winning tile stops the beat, so no new colours come while the prompt waits.
    if (++s_.collected[p] == s_.tilesToWin) {
      cancelTimers();
      ++s_.wins[p];
      setPrompts("T A P  T O  C O N T I N U E");
      checkMatchOver(p);
    }
    return;
  }
  placeBlockOverlay(p, tile);
  tile.isBlocked = true;
  tile.blockCounter = 1;
  p_.transition().to(tile.object, {.xScale = 0.33, .yScale = 0.33}, {.time = 500, .easing = Easing::outExpo});
  tile.object->setFillColor(100, 100, 100);
  tile.object->toFront();
  services_.sound.play(p == 1 ? "mal1" : "mal2");
  services_.sound.buzz(SoundPlayer::kMissBuzzMs);
}

// Draws in view, not in a board's group, so both points must be scene points, as onScene gives
// them.
void VersusGame::attackFlash(platform::Point from, platform::Point to) {
  auto flash = sprites::frameImage(p_, view.get(), sheet_, "wuerfel", 150, 173);
  flash->name = "attackFlash";
  Rgb c = colour(s_.targetColour);
  flash->setFillColor(c[0], c[1], c[2]);
  flash->alpha = 0.5;
  flash->x = from.x, flash->y = from.y;
  auto outline = sprites::frameImage(p_, view.get(), sheet_, "wuerfel-outline", 150, 173);
  outline->name = "attackOutline";
  outline->setFillColor(50, 50, 50);
  outline->x = to.x, outline->y = to.y;
  outline->xScale = outline->yScale = 2;
  outline->alpha = 0;
  flash->rotation = outline->rotation = sideBySide_ ? 0 : 90;  // as the tiles are turned
  // Both transitions last 250 ms, so the flash's completion can clear the outline as well.
  p_.transition().to(flash, {.xScale = 1.2, .yScale = 1.2, .alpha = 0},
                     {.time = 250, .easing = Easing::outExpo, .onComplete = [flash, outline] {
                        flash->removeSelf();
                        outline->removeSelf();
                      }});
  p_.transition().to(outline, {.xScale = 0.5, .yScale = 0.5, .alpha = 1}, {.time = 250, .easing = Easing::outExpo});
}

// Sends one randomly chosen collected tile back to the opponent, who must collect it again. With
// nothing collected there, it returns before changing anything.
void VersusGame::firePowerup(int p, int tileNumber) {
  const int q = opponent(p);
  Board& target = *players_[q].board;
  std::vector<int> candidates;
  for (int n = 1; n <= kTileCount; ++n)
    if (auto t = target.tile(n); t && t->isCollected) candidates.push_back(n);
  if (candidates.empty()) return;
  auto from = players_[p].board->tile(tileNumber);
  if (!from) return;
  auto flyer = p_.display().newSprite(view.get(), sheet_, {sprites::sequence("normal", 44)});
  flyer->name = "flyingTile";
  flyer->play(p_.getTimer());
  platform::Point start = onScene(*from->object);
  flyer->x = start.x, flyer->y = start.y;
  flyer->xScale = flyer->yScale = 0.5;
  Rgb c = colour(s_.targetColour);
  flyer->setFillColor(c[0], c[1], c[2]);
  flying_.push_back(flyer);
  // It shows the target colour all the way, and so its mark.
  marks_->follow(flyer, [this]() -> std::optional<int> { return s_.targetColour; }, ColourMarks::markName(flyer->name));
  const int t = shuffleInPlace(candidates, services_.playRandom).front();
  // The count drops and isCollected clears at launch, so a second catapult during the 500 ms
  // flight cannot pick the same tile. isChanging stays false until landing, which keeps beats from
  // colouring it.
  --s_.collected[q];
  flyer->rotation = -facing(q);
  services_.sound.play("clearBoard");
  auto tile = target.tile(t);
  tile->isCollected = false;
  platform::Point end = onScene(*tile->object);
  // Held weakly because the board may drop its tiles during the flight; the landing then only
  // removes the flyer.
  std::weak_ptr<Tile> weak = tile;
  p_.transition().to(flyer, {.x = end.x, .y = end.y},
                     {.time = 500, .easing = Easing::inBack, .onComplete = life_([this, weak, flyer] {
                        flyer->removeSelf();
                        std::erase(flying_, flyer);
                        auto back = weak.lock();
                        if (!back || back->object->removed()) return;
                        back->targetColour = s_.targetColour;
                        back->isBlocked = false;
                        back->isChanging = true;
                        back->isCollected = false;
                        // Collecting the tile detached its tap, so it must be attached again.
                        back->object->addTouchListener(back->tapFunction);
                        back->object->toFront();
                        p_.transition().to(back->object, {.xScale = kTileScale, .yScale = kTileScale, .alpha = 1},
                                           {.time = 200, .easing = Easing::outExpo});
                      })});
}

// Overlays, catapults and flyers are kept in lists of their own, apart from the boards' tiles.
// Each list must be emptied too, or the next beat would work on objects left from this level.
void VersusGame::removeAllBlocks(bool keepBackground) {
  s_.boardActive = false;
  for (int p = 1; p <= 2; ++p) {
    if (!keepBackground) players_[p].board->removeBGBlocks();
    players_[p].board->removeTilesNow();
  }
  for (auto& b : blocks_) b.object->removeSelf();
  blocks_.clear();
  for (auto& c : catapults_) c.object->removeSelf();
  catapults_.clear();
  removeAll(flying_);
  removeCelebration();
}

// Any alpha above 0 counts as a return and skips collected tiles, which would otherwise reappear.
// Catapult icons are separate objects and need their own fade.
void VersusGame::fadeBoards(double alpha) {
  for (int p = 1; p <= 2; ++p)
    for (auto& tile : players_[p].board->tiles()) {
      if (alpha > 0 && tile->isCollected) continue;
      p_.transition().to(tile->object, {.alpha = alpha}, {.time = 250, .easing = Easing::outExpo});
    }
  for (auto& c : catapults_) p_.transition().to(c.object, {.alpha = alpha}, {.time = 250, .easing = Easing::outExpo});
}

// The divider goes with the boards: under the two pause cards it would show at their soft top
// and bottom edges.
void VersusGame::hideBoards() {
  fadeBoards(0);
  divider_->isVisible = false;
}

// The divider is back at once, while the tiles take 250 ms.
void VersusGame::showBoards() {
  fadeBoards(1);
  divider_->isVisible = true;
}

}  // namespace hexlume
