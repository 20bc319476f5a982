// How a Classic game ends and what follows: rank, best score, the name panel and the share
// button; the score's entry into the table; pausing, the pause menu's answer, and leaving.

#include "state/SceneNames.h"
#include "modes/shared/GameOverDisplay.h"
#include "records/Highscores.h"
#include "modes/classic/ClassicGame.h"

namespace hexlume {

using platform::Easing;

std::string ClassicGame::editionWord() const { return services_.leaderboards.edition().word; }

void ClassicGame::showFinalScore() {
  ui_.scoreText->isVisible = true;
  HighscoreTable& table = services_.records.game[tableKey()];
  showRank(*ui_.rankText, *ui_.scoreText, s_.finishedPlace);
  if (services_.device.deviceClass != DeviceClass::Android) {
    platform::Bounds rank = ui_.rankText->contentBounds();
    ui_.shareButton->anchorX = ui_.shareButton->anchorY = 0;
    ui_.shareZone->x = rank.xMax + 25 + ui_.shareButton->width / 2;
    ui_.shareZone->y = rank.yMin + 14 + ui_.shareButton->height / 2;
    ui_.shareButton->x = rank.xMax + 25, ui_.shareButton->y = rank.yMin + 14;
    ui_.shareButton->setSequence("share");
    ui_.shareButton->isVisible = ui_.shareZone->isVisible = true;
  }
  const platform::DisplayObject* lineEnd = !services_.device.isPhoneClass() ? nullptr
                                           : ui_.shareButton->isVisible    ? static_cast<const platform::DisplayObject*>(ui_.shareButton.get())
                                                                           : ui_.rankText.get();
  showBest(*ui_.bestText, *ui_.bestLabel, *ui_.scoreText, lineEnd, table, s_.score);
  reportFinalScore(s_.score, s_.levelNumber);
}

void ClassicGame::reportFinalScore(long long score, int level) {
  // The game's replay proves both: the score it came to and the level it ended in.
  const std::string replay = services_.replays.lastGameFileOf(GameMode::classic, score);
  services_.leaderboards.submitScore(score, editionWord(), replay);
  services_.leaderboards.submitScore(level, editionWord() + "Level", replay);
  services_.leaderboards.reportPendingAchievements();
}

void ClassicGame::continueAfterGameOver() {
  startNewGame();  // the score entered the table when the game ended
}

void ClassicGame::sharePressed() {
  ui_.shareButton->setSequence("shareInv");
  services_.shareMenu.show(s_.score, "classic", watchMenu());
  services_.flags.overlayIsActive = true;
}

void ClassicGame::pauseClassic() {
  if (pauseRefused()) return;
  services_.sound.playTapTone();
  openPauseMenu();
}

void ClassicGame::pauseGame() {
  if (s_.paused) return;
  if (!s_.gameOver)
    pauseClassic();
  else
    exitToMenu();
}

void ClassicGame::exitToMenu() {
  if (!leaveForMenu()) return;  // one exit records the score once
  namePanel_->hide();
  p_.scenes().gotoScene(scenes::kMainMenu, platform::SceneEffect::slideUp);
}

}  // namespace hexlume
