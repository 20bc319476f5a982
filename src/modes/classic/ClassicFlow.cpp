// Classic game flow and colour cycling, and the moment the clock runs out.
#include <iostream>

#include "modes/shared/GameOverDisplay.h"
#include "modes/shared/PausableTimers.h"
#include "modes/classic/ClassicGame.h"

namespace hexlume {

using platform::Easing;

void ClassicGame::startNewGame() {
  services_.replays.gameStarted(GameMode::classic, s_.targetColour);
  // What is left of the last game's board goes at once: its tiles, still shrinking away, would
  // take colours (and random numbers) in the new game, which its replay could not repeat.
  board_->removeTilesNow();
  ++gameNumber_;
  forgetFinishedGame();
  palette_ = services_.palette.chosenColors();  // a palette picked meanwhile plays from this game on
  namePanel_->hide();
  ui_.rankText->isVisible = ui_.bestText->isVisible = ui_.bestLabel->isVisible = false;
  ui_.shareButton->isVisible = ui_.shareZone->isVisible = false;
  services_.sound.playGameMusic();
  services_.sound.setMusicPitch(1);
  s_.musicPitch = 1;
  ui_.gameOverText->isVisible = ui_.gameOverLevelText->isVisible = false;
  ui_.clockIcon->isVisible = ui_.timeText->isVisible = true;
  s_.gameOverLock = false;
  ui_.pauseButton->setSequence("pause");
  // Points and seconds still counting in from the last game belong to that game.
  cancelCounts();
  comboTimer_.cancel();
  timerStart_.cancel();
  s_.levelStartLock = false;
  s_.score = 0;
  showScore();
  s_.timeCounter = 30;
  showTime();
  s_.levelNumber = 0;
  s_.pointsMultiplier = 1;
  s_.interval = 1500 - 100 * s_.difficulty;
  s_.gameOver = false;
  s_.boardActive = false;
  afterClearedLevel_ = false;
  prepareLevel();
}

void ClassicGame::removeAllBlocks(double ms) {
  s_.boardActive = false;
  board_->removeAllBlocks(ms);
  for (auto& t : comboTexts_) t->isVisible = false;
  comboTexts_.clear();
}

void ClassicGame::prepareLevel() {
  s_.boardActive = false;
  removeAllBlocks(500);
  board_->removeBGBlocks();
  ui_.slowOverlay1->isVisible = ui_.slowOverlay2->isVisible = false;
  ui_.doublePointsSign->isVisible = false;
  s_.pointsMultiplier = 1;
  s_.slowDown = false;
  cancelTimers();
  if (afterClearedLevel_) queueLevelAchievements();
  afterClearedLevel_ = false;
  s_.levelSeconds = 0;
  ++s_.levelNumber;
  s_.hits = s_.misses = 0;
  ui_.hintText->setText("T A P  T H A T  C O L O R");
  ui_.hintText->isVisible = true;
  ui_.levelText->setText("L E V E L  " + std::to_string(s_.levelNumber));
  ui_.levelText->isVisible = true;
  s_.collected = 0;
  showNewColour();
}

void ClassicGame::centreTouched(const platform::TouchEvent& e) {
  if (e.phase != platform::TouchPhase::began) return;
  if (!s_.gameOver) {
    startLevel();
  } else if (!s_.gameOverLock) {
    continueAfterGameOver();
  }
}

void ClassicGame::startLevel() {
  services_.sound.play("newColor");
  ui_.centreZone->isVisible = false;
  s_.boardActive = false;
  s_.levelStartLock = true;
  ui_.hintText->isVisible = ui_.levelText->isVisible = false;

  beginPlay();
}

void ClassicGame::changeColour() {
  if (s_.gameOver) {
    std::cout << "-- game is over, not changing color! --" << std::endl;
    return;
  }
  s_.boardActive = true;
  board_->removePowerupIcons();
  const int n = static_cast<int>(palette_.size());
  bool powerupTaken = false;
  // A copy: the list may lose old tiles while we walk it, never within this loop, but cheaply safe.
  auto tiles = board_->tiles();
  for (auto& tile : tiles) {
    if (tile->isChanging) {
      board_->setAnimation(*tile, "normal");
      if (powerupTest(*tile, powerupTaken)) continue;
      int next = services_.playRandom.draw(n);
      if (next == tile->targetColour) next = next % n + 1;
      if (s_.collected >= 12 && s_.collected <= 15 && services_.playRandom.draw(10) > 6) next = s_.targetColour;
      tile->targetColour = next;
      board_->tint(*tile, colour(next));
    } else {
      --tile->holdCounter;
      if (tile->holdCounter == 0 && !tile->isCollected) tile->isChanging = true;
    }
  }
}

void ClassicGame::tickSecond() {
  if (s_.gameOver) return;
  --s_.timeCounter;
  showTime();
  ++s_.levelSeconds;
  if (!s_.slowDown) {
    if (s_.timeCounter > 0 && s_.timeCounter <= 10)
      s_.musicPitch = 1 + 1.0 / s_.timeCounter;
    else if (s_.timeCounter >= 10)
      s_.musicPitch = 1;
    services_.sound.setMusicPitch(s_.musicPitch);
  }
  if (s_.timeCounter <= 0) {
    s_.timeCounter = 0;
    showTime();
    s_.gameOver = true;
    s_.boardActive = false;
    gameIsOver();
  }
}

// The moment the clock runs out: the board goes, the clock stops, the tiles of the game are
// counted and the screen says so; rank and best score follow 800 ms later.
void ClassicGame::gameIsOver() {
  s_.gameOver = true;
  s_.gameOverLock = true;
  gameOverLockTimer_.cancel();
  gameOverLockTimer_ = p_.timer().schedule(2000, life_([this] { s_.gameOverLock = false; }));
  removeAllBlocks(500);
  ui_.pauseButton->setSequence("menu");
  services_.leaderboards.addTilesAtGameOver(s_.tilesCollectedInGame);
  s_.tilesCollectedInGame = 0;
  enterFinishedGame();
  namePanel_->show();
  ui_.clockIcon->isVisible = ui_.timeText->isVisible = false;
  timers_.slowEnd.cancel();
  s_.slowDown = false;
  ui_.slowOverlay1->alpha = ui_.slowOverlay2->alpha = 0;
  s_.boardActive = false;
  services_.sound.play("gameOver");
  services_.sound.pitchSlideDown(1, 40);
  ui_.levelFrame->isVisible = false;
  ui_.centreZone->isVisible = true;
  ui_.doublePointsSign->isVisible = false;
  s_.pointsMultiplier = 1;
  timers_.colour.cancel();
  timers_.second.cancel();
  // Not cancelled when the player leaves first: it then only fills hidden texts and reports. A
  // new game begun meanwhile (retry from a pause menu opened at suspend) keeps its screen.
  const int game = gameNumber_;
  const long long score = s_.score;
  const int level = s_.levelNumber;
  p_.timer().schedule(800, life_([this, game, score, level] {
    if (game == gameNumber_) return showFinalScore();
    reportFinalScore(score, level);
  }));
  popUpGameOver(p_, ui_.gameOverText);
  ui_.gameOverLevelText->setText("A T  L E V E L  " + std::to_string(s_.levelNumber));
  ui_.gameOverLevelText->isVisible = true;
  ui_.hintText->setText("T A P  T O  C O N T I N U E");
  ui_.hintText->isVisible = true;
  ui_.levelText->isVisible = false;
}

}  // namespace hexlume
