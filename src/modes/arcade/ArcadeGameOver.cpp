// How an Arcade game ends and what follows: rank, best score, the name panel and the share
// button; the score's entry into the table; pausing, the pause menu's answer, and leaving.

#include "modes/arcade/ArcadeGame.h"
#include "state/SceneNames.h"
#include "modes/shared/GameOverDisplay.h"

namespace hexlume {

using platform::Easing;

void ArcadeGame::gameIsOver() {
  s_.gameOverLock = true;
  gameOverLockTimer_.cancel();
  gameOverLockTimer_ = p_.timer().schedule(2500, life_([this] { s_.gameOverLock = false; }));
  removeAllBlocks(500);
  ui_.pauseButton->setSequence("menu");
  services_.leaderboards.addTilesAtGameOver(s_.tilesCollected);
  s_.tilesCollected = 0;
  enterFinishedGame();
  s_.gameOver = true;
  s_.boardActive = false;
  s_.pupSlowActive = false;
  services_.sound.play("aGameOver");
  services_.sound.pitchSlideDown(1, 40);
  ui_.slowOverlay1->isVisible = ui_.slowOverlay2->isVisible = false;
  ui_.levelFrame->isVisible = false;
  ui_.doublePointsSign->isVisible = false;
  ui_.hearts->isVisible = false;
  ui_.centreZone->isVisible = true;
  namePanel_->show();
  cancelTimers();
  // Not cancelled when the player leaves first: the score still goes to the game service. A
  // new game begun meanwhile (retry from a pause menu opened at suspend) keeps its screen.
  const int game = gameNumber_;
  const long long score = s_.score;
  p_.timer().schedule(1000, life_([this, game, score] {
    if (game == gameNumber_) {
      showFinalScore();
      return;
    }
    services_.leaderboards.submitScore(score, services_.leaderboards.edition().word + "Arcade",
                                       services_.replays.lastGameFileOf(GameMode::arcade, score));
    services_.leaderboards.reportPendingAchievements();
  }));
  popUpGameOver(p_, ui_.gameOverText);
  ui_.hintText->setText("T A P  T O  C O N T I N U E");
  ui_.hintText->isVisible = true;
}

void ArcadeGame::showFinalScore() {
  ui_.scoreText->isVisible = true;
  HighscoreTable& table = services_.records.game[tableKey()];
  showRank(*ui_.rankText, *ui_.scoreText, s_.finishedPlace);
  if (services_.device.deviceClass != DeviceClass::Android) {
    platform::Bounds rank = ui_.rankText->contentBounds();
    ui_.shareButton->x = ui_.shareZone->x = rank.xMax + 25;
    ui_.shareButton->y = ui_.shareZone->y = rank.yMin + 14;
    ui_.shareButton->setSequence("share");
    ui_.shareButton->isVisible = ui_.shareZone->isVisible = true;
  }
  const platform::DisplayObject* lineEnd = !services_.device.isPhoneClass() ? nullptr
                                           : ui_.shareButton->isVisible    ? static_cast<const platform::DisplayObject*>(ui_.shareButton.get())
                                                                           : ui_.rankText.get();
  showBest(*ui_.bestText, *ui_.bestLabel, *ui_.scoreText, lineEnd, table, s_.score);
  services_.leaderboards.submitScore(s_.score, services_.leaderboards.edition().word + "Arcade",
                                     services_.replays.lastGameFileOf(GameMode::arcade, s_.score));
  services_.leaderboards.reportPendingAchievements();
}

void ArcadeGame::continueAfterGameOver() {
  startNewGame();  // the score entered the table when the game ended
}

void ArcadeGame::sharePressed() {
  ui_.shareButton->setSequence("shareInv");
  services_.shareMenu.show(s_.score, "arcade", watchMenu());
  services_.flags.overlayIsActive = true;
  // The menu button must not leave under the share menu; and closing it is no pause menu's
  // answer, so an old "retry" cannot start a game over the unrecorded score.
  services_.flags.pauseChoice = PauseChoice::Continue;
  s_.paused = true;
}

void ArcadeGame::pauseArcade() { openPauseMenu(); }

void ArcadeGame::pauseGame() {
  if (s_.paused) return;
  if (!s_.gameOver) {
    services_.sound.playTapTone();
    pauseArcade();
  } else {
    exitToMenu();
  }
}

void ArcadeGame::exitToMenu() {
  if (!leaveForMenu()) return;  // one exit records the score once
  ui_.gameOverText->isVisible = false;
  s_.gameOver = true;
  p_.scenes().gotoScene(scenes::kMainMenu, platform::SceneEffect::slideLeft);
}

}  // namespace hexlume
