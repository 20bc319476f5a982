// Arcade tapping: correct taps with combos and scoring, wrong taps that cost hearts.
#include <algorithm>

#include "modes/arcade/ArcadeGame.h"
#include "modes/shared/Captions.h"

namespace hexlume {

using platform::Easing;

void ArcadeGame::tileTapped(Tile& tile, const platform::TouchEvent& e) {
  if (e.phase != platform::TouchPhase::began || s_.gameOver || !s_.boardActive || tile.isCollected) return;
  if (!board_->tapTest(tile, e)) return;

  if (tile.targetColour != s_.targetColour && tile.targetColour <= 100) {
    services_.sound.play("mal1");
    services_.sound.buzz(SoundPlayer::kMissBuzzMs);
    ++s_.misses;
    updateHearts();
    board_->setAnimation(tile, "fehlTAP");
    if (s_.misses >= kHearts && !s_.gameOver) {
      s_.gameOver = true;
      s_.boardActive = false;
      gameIsOver();
    }
    return;
  }

  if (tile.targetColour > 100) {
    const int kind = tile.targetColour - 100;
    startPowerup(kind, tile.tileNumber);
    if (kind == 1) oneUpRing(tile);
  }
  ++s_.hits;
  ++s_.tilesCollected;
  // Input comes before the timers of a frame, so a tap can arrive after the combo window has
  // passed but before its timer fired: that combo is over.
  if (comboTimer_.isActive() && p_.getTimer() - lastCorrectTap_ >= comboWindow()) closeCombo();
  comboTimer_.cancel();
  lastCorrectTap_ = p_.getTimer();
  const int k = ++s_.combo;
  comboTimer_ = p_.timer().schedule(comboWindow(), life_([this] { closeCombo(); }));
  if (s_.pointsMultiplier == 1) {
    s_.score += 100LL * k;
  } else {
    const int n = 2 * k;
    countPointsIn(n, 10LL * n);
  }
  showScore();

  Board::detachTap(tile);
  p_.transition().to(tile.object, {.xScale = 0.1, .yScale = 0.1, .alpha = 0}, {.time = 200, .easing = Easing::outExpo});
  services_.sound.playTapTone();
  tile.isChanging = false;
  tile.isCollected = true;
  tile.holdCounter = 2;
}

void ArcadeGame::closeCombo() {
  const int k = s_.combo;
  if (k > 1) {
    comboText(k);
    services_.sound.buzz(SoundPlayer::kComboBuzzMs);
    ++s_.combos;
    if (s_.combos == 5) services_.leaderboards.unlockAchievement("aura");
    if (s_.combos == 10) services_.leaderboards.unlockAchievement("psyche");
  }
  s_.combo = 0;
}

void ArcadeGame::comboText(int k) { hexlume::comboText(p_, view.get(), k, comboTexts_); }

// Hearts 1 to misses show as lost. A heart that comes back (a one-up) shrinks into place; else
// the heart just lost bursts outwards.
void ArcadeGame::updateHearts() {
  const int m = std::min(s_.misses, kHearts);
  bool gained = false;
  for (int k = 1; k <= kHearts; ++k) {
    if (k > m && ui_.heart[k - 1]->sequence() == "xed") {
      heartEffect(k, true);
      gained = true;
    }
  }
  for (int k = 1; k <= kHearts; ++k) ui_.heart[k - 1]->setSequence(k <= m ? "xed" : "leer");
  if (!gained && m >= 1) heartEffect(m, false);
}

void ArcadeGame::heartEffect(int k, bool gained) {
  const auto& heart = ui_.heart[k - 1];
  // A picture drawn at the size the ghost swells to: the sheet's small frame, enlarged five
  // times, would blur.
  const platform::Bounds frame = heart->localBox();
  auto ghost = p_.display().newImageRect(ui_.hearts.get(), "img/heartGhost.png", frame.xMax - frame.xMin,
                                         frame.yMax - frame.yMin);
  ghost->name = gained ? "heartGain" : "heartLoss";
  ghost->x = heart->x, ghost->y = heart->y;
  platform::TweenProps to;
  if (gained) {
    ghost->alpha = 0;
    ghost->xScale = ghost->yScale = 5;
    to = {.xScale = 1.2, .yScale = 1.2, .alpha = 1};
  } else {
    to = {.xScale = 5, .yScale = 5, .alpha = 0};
  }
  std::weak_ptr<platform::Image> weak = ghost;
  p_.transition().to(ghost, to, {.time = 1000, .easing = Easing::outExpo, .onComplete = [weak] {
                                   if (auto g = weak.lock()) g->removeSelf();
                                 }});
}

}  // namespace hexlume
