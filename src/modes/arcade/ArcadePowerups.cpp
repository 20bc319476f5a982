// Arcade power-ups: the one attempt per colour-change tick, the four effects with their
// sounds and captions, and the breathing slow-down overlays.
#include <cmath>

#include "modes/arcade/ArcadeGame.h"
#include "modes/shared/Captions.h"
#include "modes/shared/PausableTimers.h"
#include "modes/shared/PlayScreen.h"
#include "modes/shared/SlowOverlays.h"
#include "sprites/Sprites.h"

namespace hexlume {

using platform::Easing;

void ArcadeGame::powerupAttempt(Tile& tile) {
  const int kind = services_.playRandom.draw(4);
  // A one-up only when a heart is lost, and then half the time; a bomb needs neighbours all
  // round, so never on the tiles at the ends of the rows.
  if (kind == 1 && (s_.misses <= 0 || services_.playRandom.draw(2) != 1)) return;
  if (kind == 2 && !isInnerTile(tile.tileNumber)) return;
  tile.targetColour = 100 + kind;
  board_->tint(tile, colour(s_.targetColour));
  // The one-up wears the fifth icon; the others the icon of their own number.
  auto icon = board_->addPowerupIcon(tile, kind == 1 ? 5 : kind);
  letIconPassTouch(icon);
}

void ArcadeGame::startPowerup(int kind, int tileNumber) {
  switch (kind) {
    case 1:
      services_.sound.play("pupOneup");
      services_.sound.play("pupFXOneup");
      s_.misses = std::max(0, s_.misses - 1);
      updateHearts();
      break;
    case 2: {
      services_.sound.play("pupBomb");
      services_.sound.play("pupFXBomb");
      caption("C O L O R  B O M B");
      Rgb c = colour(s_.targetColour);
      for (int n : NEIGHBOURS[tileNumber]) {
        auto t = board_->tile(n);
        if (!t) continue;
        board_->tint(*t, c);
        t->targetColour = s_.targetColour;
        t->isChanging = false;
        t->holdCounter = 5;
      }
      break;
    }
    case 3: {
      services_.sound.play("pupSlow");
      services_.sound.play("pupFXSlow");
      caption("S L O W  D O W N");
      services_.sound.setMusicPitch(0.6);
      s_.pupSlowActive = true;
      restartColorTimer(std::floor(2 * s_.interval + 0.5));
      timers_.slowEnd.cancel();
      slowOverlaysIn(p_, {ui_.slowOverlay1, ui_.slowOverlay2});
      timers_.slowEnd = p_.timer().schedule(5000, life_([this] { endSlowDown(); }));
      break;
    }
    case 4:
      services_.sound.play("pupDouble");
      startDoublePoints();
      break;
    default:
      break;
  }
}

void ArcadeGame::endSlowDown() {
  if (s_.gameOver) return;
  services_.sound.play("pupFXSlowR");
  slowOverlaysOut(p_, {ui_.slowOverlay1, ui_.slowOverlay2});
  services_.sound.setMusicPitch(1);
  restartColorTimer(s_.interval);
  s_.pupSlowActive = false;
}

void ArcadeGame::oneUpRing(const Tile& tile) {
  auto ring = sprites::frameImage(p_, board_->group().get(), sheet_, "wuerfel-outline", 150, 173);
  ring->name = "oneUpRing";
  ring->x = tile.object->x, ring->y = tile.object->y;
  Rgb c = colour(s_.targetColour);
  ring->setFillColor(c[0], c[1], c[2]);
  ring->blendMode = platform::BlendMode::multiply;
  std::weak_ptr<platform::Image> weak = ring;
  p_.transition().to(ring, {.xScale = 2, .yScale = 2}, {.time = 200, .easing = Easing::inExpo, .onComplete = [weak] {
                                                          if (auto r = weak.lock()) r->removeSelf();
                                                        }});
}

void ArcadeGame::caption(const std::string& text) {
  powerupCaption(p_, view.get(), "powerupCaption", text);
}

void ArcadeGame::onFrame() {
  wobbleSlowOverlays({ui_.slowOverlay1, ui_.slowOverlay2}, wobble_);
  marks_->update();
}

}  // namespace hexlume
