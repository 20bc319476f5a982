// Arcade game flow: a new game, the announcement of its one target colour, the start of play,
// the timers and the colour-change tick that recolours the board faster and faster.
#include <algorithm>
#include <cmath>

#include "modes/arcade/ArcadeGame.h"

namespace hexlume {

using platform::Easing;

namespace {
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }
constexpr double kShortestInterval = 300;
}  // namespace

void ArcadeGame::startNewGame() {
  services_.replays.gameStarted(GameMode::arcade, s_.targetColour);
  // What is left of the last game's board goes at once: its tiles, still shrinking away, would
  // take colours (and random numbers) in the new game, which its replay could not repeat.
  board_->removeTilesNow();
  ++gameNumber_;
  forgetFinishedGame();
  services_.sound.playGameMusic();
  services_.sound.setMusicPitch(1);
  ui_.gameOverText->isVisible = false;
  ui_.shareButton->isVisible = ui_.shareZone->isVisible = false;
  ui_.bestText->isVisible = ui_.bestLabel->isVisible = ui_.rankText->isVisible = false;
  s_.gameOverLock = false;
  gameOverLockTimer_.cancel();
  ui_.pauseButton->setSequence("pause");
  namePanel_->hide();
  for (auto& heart : ui_.heart) heart->setSequence("leer");
  // Points still counting in and a combo still open belong to the game that was left.
  cancelCounts();
  comboTimer_.cancel();
  s_.combo = 0;
  s_.score = 0;
  showScore();
  s_.ticks = 0;
  s_.interval = 1500 - 100 * s_.difficulty;
  s_.seconds = 0;
  s_.gameOver = false;
  s_.boardActive = false;
  removeAllBlocks(500);
  removeBackgroundBlocks();
  ui_.slowOverlay1->isVisible = ui_.slowOverlay2->isVisible = false;
  ui_.doublePointsSign->isVisible = false;
  s_.pupSlowActive = false;
  s_.pointsMultiplier = 1;
  ui_.hearts->isVisible = true;
  cancelTimers();
  timerStart_.cancel();
  s_.levelStartLock = false;
  s_.hits = s_.misses = s_.combos = 0;
  ui_.hintText->setText("T A P  T H A T  C O L O R");
  ui_.hintText->isVisible = true;
  showNewColour();
}

void ArcadeGame::removeAllBlocks(double ms) {
  s_.boardActive = false;
  board_->removeAllBlocks(ms);
  for (auto& t : comboTexts_) t->isVisible = false;
  comboTexts_.clear();
}

void ArcadeGame::removeBackgroundBlocks() { board_->removeBGBlocks(); }

void ArcadeGame::centreTouched(const platform::TouchEvent& e) {
  if (e.phase != platform::TouchPhase::began || s_.paused) return;
  if (!s_.gameOver)
    startLevel();
  else if (!s_.gameOverLock)
    continueAfterGameOver();
}

void ArcadeGame::startLevel() {
  services_.sound.play("newColor");
  s_.pointsMultiplier = 1;
  ui_.centreZone->isVisible = false;
  s_.boardActive = false;
  s_.levelStartLock = true;
  ui_.hintText->isVisible = false;

  beginPlay();
}

// Any colour but the tile's own: the one after it comes up twice as often as each other one.
void ArcadeGame::recolour(Tile& tile) {
  const int n = static_cast<int>(kArcadePalette.size());
  int c = services_.playRandom.draw(n);
  if (c == tile.targetColour) c = c % n + 1;
  tile.targetColour = c;
  board_->tint(tile, colour(c));
}

void ArcadeGame::bringBack(Tile& tile) {
  std::weak_ptr<Tile> weak = board_->tile(tile.tileNumber);
  p_.transition().to(tile.object, {.xScale = 0.75, .yScale = 0.75, .alpha = 1},
                     {.time = 100, .easing = Easing::outExpo, .onComplete = life_([this, weak] {
                        auto t = weak.lock();
                        if (!t || s_.gameOver || !t->isCollected) return;
                        t->isCollected = false;
                        t->isChanging = true;
                        t->object->addTouchListener(t->tapFunction);
                      })});
}

void ArcadeGame::changeColour() {
  if (!s_.gameOver) s_.boardActive = true;
  board_->removePowerupIcons();
  bool attemptOpen = true;
  const int threshold = std::max(97, 100 - roundHalfUp(s_.ticks * 0.1));
  // Only the board in play: tiles of a board that is shrinking away are no longer recoloured.
  for (int n = 1; n <= kTileCount; ++n) {
    auto tile = board_->tile(n);
    if (!tile) continue;
    board_->setAnimation(*tile, "normal");
    if (tile->isChanging) {
      if (services_.playRandom.draw(100) > threshold && !tile->isCollected && attemptOpen) {
        attemptOpen = false;
        powerupAttempt(*tile);  // placed or refused, the tile is not recoloured this tick
        continue;
      }
      recolour(*tile);
    } else if (--tile->holdCounter <= 0) {
      tile->holdCounter = 0;
      recolour(*tile);
      bringBack(*tile);
    }
  }
  if (!s_.pupSlowActive) {
    s_.interval = std::max(kShortestInterval, s_.interval * 0.99);
    restartColorTimer(s_.interval);
  }
  if (!s_.gameOver) {
    ++s_.ticks;
    s_.score = std::max(0LL, s_.score - 10);
    showScore();
  }
}

void ArcadeGame::tickSecond() {
  ++s_.seconds;
  const int taps = s_.hits + s_.misses;
  const bool perfect = taps > 0 && s_.misses == 0;
  if (s_.seconds == 60 && perfect) services_.leaderboards.unlockAchievement("solaris");
  if (s_.seconds == 120 && perfect) services_.leaderboards.unlockAchievement("orion");
}

}  // namespace hexlume
