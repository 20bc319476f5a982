// Classic power-ups: placement at a colour-change tick, the four effects, the
// announcements and the breathing slow-down overlays.
#include <algorithm>
#include <cmath>

#include "modes/shared/Captions.h"
#include "modes/shared/PausableTimers.h"
#include "modes/shared/PlayScreen.h"
#include "modes/shared/SlowOverlays.h"
#include "modes/classic/ClassicGame.h"

namespace hexlume {

using platform::Easing;

// Rolls whether this tile turns into a power-up. The caller's takenThisTick flag is shared between
// tiles, so once one has set it the others return before drawing. The threshold falls by half a
// point a level, rounded half up, and stops at 95: 99 at level 1, 95 from level 9 on. The first
// draw is spent even when the collected count then rules the power-up out.
bool ClassicGame::powerupTest(Tile& tile, bool& takenThisTick) {
  if (takenThisTick) return false;
  const int r = services_.playRandom.draw(100);
  const int threshold = std::max(95, 100 - static_cast<int>(std::floor(s_.levelNumber * 0.5 + 0.5)));
  if (r <= threshold || s_.collected < 1 || s_.collected > 14) return false;
  takenThisTick = true;
  const int kind = services_.playRandom.draw(4);
  // A bomb needs room to hold neighbours: inner tiles only, and only early in the level.
  if (kind == 2 && (s_.collected > 6 || !isInnerTile(tile.tileNumber))) return true;
  // Kind and colour share one field: kind 3 is stored as 103, and tileTapped takes the 100 off
  // again to start the effect.
  tile.targetColour = 100 + kind;
  board_->tint(tile, colour(s_.targetColour));
  auto icon = board_->addPowerupIcon(tile, kind);
  letIconPassTouch(icon);
  return true;
}

void ClassicGame::startPowerup(int kind, int tileNumber) {
  switch (kind) {
    case 1:
      services_.sound.play("pupTime");
      services_.sound.play("pupFXTime");
      // The ten seconds are added one per callback, so the display counts up instead of jumping.
      counts_.start(p_.timer(), 50, 10, life_([this] {
        ++s_.timeCounter;
        showTime();
        services_.sound.play("defaultSound");
      }));
      announce("T I M E  + 1 0");
      break;
    case 2: {
      services_.sound.play("pupBomb");
      services_.sound.play("pupFXBomb");
      announce("C O L O R  B O M B");
      Rgb c = colour(s_.targetColour);
      for (int n : NEIGHBOURS[tileNumber]) {
        auto t = board_->tile(n);
        // A neighbour whose tile no longer exists comes back null. One collected but still in the
        // board's list is recoloured too, yet its isCollected flag keeps it from being tapped
        // again.
        if (!t) continue;
        board_->tint(*t, c);
        t->isChanging = false;
        t->targetColour = s_.targetColour;
        t->holdCounter = 3;
      }
      break;
    }
    case 3: {
      services_.sound.play("pupSlow");
      services_.sound.play("pupFXSlow");
      announce("S L O W  D O W N");
      s_.musicPitch = 0.6;
      services_.sound.setMusicPitch(0.6);
      s_.slowDown = true;
      restartColorTimer(2 * s_.interval);
      // A second slow-down taken while one is running must not be cut short by the first one's end
      // timer.
      timers_.slowEnd.cancel();
      auto whenInAtGameOver = life_([this] {
        if (!s_.gameOver) return;
        ui_.slowOverlay1->alpha = ui_.slowOverlay2->alpha = 0;
        timers_.slowEnd.cancel();
      });
      slowOverlaysIn(p_, {ui_.slowOverlay1, ui_.slowOverlay2}, whenInAtGameOver);
      timers_.slowEnd = p_.timer().schedule(5000, life_([this] { endSlowDown(); }));
      break;
    }
    case 4:
      services_.sound.play("pupDouble");
      announce("P O I N T S  x  2");
      startDoublePoints();
      break;
    default:
      break;
  }
}

// Undoes case 3 of startPowerup, with the colour timer back at the single interval as it stands
// now.
void ClassicGame::endSlowDown() {
  services_.sound.play("pupFXSlowR");
  slowOverlaysOut(p_, {ui_.slowOverlay1, ui_.slowOverlay2});
  s_.musicPitch = 1;
  services_.sound.setMusicPitch(1);
  s_.slowDown = false;
  restartColorTimer(s_.interval);
}

void ClassicGame::announce(const std::string& text) {
  powerupCaption(p_, view.get(), "announcement", text);
}

// The wobble phase lives in wobble_ and is carried from frame to frame.
void ClassicGame::onFrame() {
  wobbleSlowOverlays({ui_.slowOverlay1, ui_.slowOverlay2}, wobble_);
  marks_->update();
}

}  // namespace hexlume
