// Classic tapping, combos and scoring.
#include <algorithm>
#include <cmath>

#include "modes/shared/Captions.h"
#include "modes/shared/PausableTimers.h"
#include "modes/classic/ClassicGame.h"

namespace hexlume {

using platform::Easing;

namespace {
// Halves go up: 94.5 becomes 95.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }
}  // namespace

void ClassicGame::unlock(const std::string& shortId) {
  services_.leaderboards.unlockAchievement(shortId);
}

// Handles a touch for one tile. Overlapping tiles are each offered the same touch, so the cheap
// state checks come first and the circle test then decides whether this tile was meant. A wrong
// colour costs time and ends here; a right one feeds the combo, clock and score.
void ClassicGame::tileTapped(Tile& tile, const platform::TouchEvent& e) {
  if (e.phase != platform::TouchPhase::began || s_.gameOver || !s_.boardActive || tile.isCollected) return;
  if (!board_->tapTest(tile, e)) return;
  platform::Timers& timers = p_.timer();

  // Targets above 100 are power-ups and count as right whatever the target colour is.
  if (tile.targetColour != s_.targetColour && tile.targetColour <= 100) {
    ++s_.misses;
    services_.sound.play("mal1");
    services_.sound.buzz(SoundPlayer::kMissBuzzMs);
    counts_.start(p_.timer(), 50, s_.difficulty, life_([this] {
      s_.timeCounter = std::max(0, s_.timeCounter - 1);
      showTime();
      services_.sound.play("defaultSound");
    }));
    board_->setAnimation(tile, "fehlTAP");
    if (s_.timeCounter <= 0 && !s_.gameOver) {
      s_.timeCounter = 0;
      // Both flags are set before gameIsOver, so the guard at the top refuses further taps.
      s_.gameOver = true;
      s_.boardActive = false;
      gameIsOver();
    }
    return;
  }

  // Started before the tap is scored, so a multiplier the power-up changes at once already counts
  // for this tap.
  if (tile.targetColour > 100) startPowerup(tile.targetColour - 100, tile.tileNumber);
  ++s_.hits;
  ++s_.tilesCollectedInGame;
  // Input comes before the timers of a frame, so a tap can arrive after the combo window has
  // passed but before its timer fired: that combo is over.
  if (comboTimer_.isActive() && p_.getTimer() - lastCorrectTap_ >= comboWindow()) closeCombo();
  // Each right tap restarts the window. The time of the last tap is overwritten only after the
  // check above has used it.
  comboTimer_.cancel();
  lastCorrectTap_ = p_.getTimer();
  const int k = ++s_.combo;
  comboTimer_ = timers.schedule(comboWindow(), life_([this] { closeCombo(); }));
  // The combo length is both the seconds won and the factor for the points: three quick taps give
  // 1 + 2 + 3 = 6 seconds and 10 + 20 + 30 = 60 points.
  s_.timeCounter += k;
  showTime();
  if (s_.pointsMultiplier == 1) {
    s_.score += 10 * k;
  } else {
    // With double points the third tap of a combo has m = 6 and brings 60 points instead of 30.
    const int m = 2 * k;
    countPointsIn(m, 10LL * m);
  }
  showScore();

  tile.isChanging = false;
  tile.isCollected = true;
  Board::detachTap(tile);
  ++s_.collected;
  // The last tile returns early because clearLevel gives it an animation of its own.
  if (s_.collected == kTileCount) {
    services_.sound.play("clearBoard");
    clearLevel(tile);
    return;
  }
  tile.object->toFront();
  tile.object->blendMode = platform::BlendMode::normal;
  p_.transition().to(tile.object, {.xScale = 0.25, .yScale = 0.25, .alpha = 0},
                     {.time = 250, .easing = Easing::outExpo});
  services_.sound.playTapTone();
}

// Reached from the window's timer or from a tap that came too late. A single tap only resets the
// counter. The names start at two, so k = 2 picks index 0; combos above five still get their text
// but unlock nothing.
void ClassicGame::closeCombo() {
  const int k = s_.combo;
  if (k > 1) {
    comboText(k);
    services_.sound.buzz(SoundPlayer::kComboBuzzMs);
    static const char* const kNames[] = {"double", "triple", "quadruple", "quintuple"};
    if (k <= 5) unlock(kNames[k - 2]);
  }
  s_.combo = 0;
}

void ClassicGame::comboText(int k) { hexlume::comboText(p_, view.get(), k, comboTexts_); }

// The 16th tile: it zooms out of the board instead of shrinking, the clock stops, and the time
// left turns into points.
void ClassicGame::clearLevel(Tile& last) {
  // Both timers stop first, so no second ticks away while the remaining time is turned into
  // points.
  timers_.colour.cancel();
  timers_.second.cancel();
  // Colours change 5 percent faster after each level, 1200 to 1140 to 1083, but never faster than
  // 250.
  s_.interval = std::max(250, roundHalfUp(s_.interval * 0.95));

  // The board's removal must not shrink the zooming tile, so the tile leaves the list now.
  std::shared_ptr<Tile> zooming = board_->release(last);
  if (zooming) {
    auto object = zooming->object;
    const bool phone = services_.device.isPhoneClass();
    object->toFront();
    object->blendMode = platform::BlendMode::normal;
    object->alpha = 0.8;
    // Held weakly through both steps of the animation, so each step does nothing if the sprite has
    // gone by then.
    std::weak_ptr<platform::Sprite> weak = object;
    p_.transition().to(object,
                       {.x = 512.0 + (phone ? 110 : 0), .y = 384.0 + (phone ? 70 : 0), .xScale = 10, .yScale = 10},
                       {.time = 250, .easing = Easing::outExpo, .onComplete = life_([this, weak] {
                          auto o = weak.lock();
                          if (!o) return;
                          p_.transition().to(o, {.alpha = 0},
                                             {.time = 1000, .delay = 200, .easing = Easing::outExpo,
                                              .onComplete = [weak] {
                                                if (auto gone = weak.lock()) gone->removeSelf();
                                              }});
                        })});
  }

  // Ten points a second: 12 seconds left bring 120.
  s_.score += 10LL * s_.timeCounter;
  showScore();
  const int total = s_.hits + s_.misses;
  // 16 hits and 1 miss give 94. Anything below 100 ends the streak of perfect levels.
  s_.lastAccuracy = total > 0 ? roundHalfUp(100.0 * s_.hits / total) : 0;
  if (s_.lastAccuracy < 100) {
    s_.perfectStreak = 0;
  } else {
    ++s_.perfectStreak;
    switch (s_.perfectStreak) {
      case 1: unlock("precise"); break;
      case 2: unlock("perfect"); break;
      case 5: unlock("supreme"); break;
      case 10: unlock("ultimate"); break;
      default: break;
    }
  }
  // A slow-down may still be on when the level is cleared, so the pitch goes back to normal here.
  s_.musicPitch = 1;
  services_.sound.setMusicPitch(1);
  // Set before the call, so that prepareLevel already finds it true.
  afterClearedLevel_ = true;
  prepareLevel();
}

// The two speed achievements exclude each other: a level done in 5 seconds unlocks only the faster
// one. The level and clock checks are independent, and the level must match exactly.
void ClassicGame::queueLevelAchievements() {
  if (s_.levelSeconds <= 5)
    unlock("electric");
  else if (s_.levelSeconds <= 8)
    unlock("supersonic");
  if (s_.levelNumber == 15) unlock("eos");
  if (s_.levelNumber == 20) unlock("nemesis");
  if (s_.levelNumber == 30) unlock("argus");
  if (s_.timeCounter <= 1) unlock("chronos");
}

}  // namespace hexlume
