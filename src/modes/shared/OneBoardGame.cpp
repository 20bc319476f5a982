/*
 * Drives a one-board game from target colour through play to a recorded score, on the state and
 * screen parts a mode supplies through play() and parts(). showNewColour picks the target;
 * beginPlay clears the display, builds the board and starts the beat half a second later. Opening
 * the pause menu stops the timers and starts a watch, whose notices come back through menuNotice
 * to unpauseGame, where the pause choice decides what follows. enterFinishedGame records a
 * finished game and leaveForMenu one that has not been recorded, with finishedPlace telling them
 * apart.
 */
#include "modes/shared/OneBoardGame.h"

#include <string>
#include <utility>

#include "modes/shared/GameOverDisplay.h"
#include "modes/shared/PlayScreen.h"
#include "modes/shared/TargetDisplay.h"

namespace hexlume {

OneBoardGame::OneBoardGame(const OneBoardServices& services, Palette palette)
    : services_(services), p_(services.platform), palette_(std::move(palette)) {}

double OneBoardGame::comboWindow() const { return p_.device().platformName == "Mac OS X" ? 260 : 26; }

Rgb OneBoardGame::colour(int index) const {
  // Indices count from 1: in a palette of five, 5 reads element 4, while 0 and 6 give white.
  if (index < 1 || index > static_cast<int>(palette_.size())) return {255, 255, 255};
  return palette_[index - 1];
}

void OneBoardGame::beginPlay() {
  OneBoardScreen& ui = parts();
  targetDisplayToPlay(p_, {ui.targetDisplay, ui.targetCube, ui.targetOutline, ui.ghostCubes, ui.levelFrame},
                      colour(play().targetColour));
  board_->buildBoard(life_([this](Tile& tile, const platform::TouchEvent& e) { tileTapped(tile, e); }));
  // levelStartLock clears only when this timer fires, so a pause is refused until the beat runs.
  // The timer is kept so that leaving within the half second can cancel it.
  timerStart_ = p_.timer().schedule(500, life_([this] { startTimers(); }));
}

void OneBoardGame::startTimers() {
  timers_.startBeat(p_.timer(), beatInterval(), life_([this] { changeColour(); }), life_([this] { tickSecond(); }));
  play().levelStartLock = false;
}

void OneBoardGame::restartColorTimer(double period) {
  timers_.restartColour(p_.timer(), period, life_([this] { changeColour(); }));
}

void OneBoardGame::pauseTimers() { timers_.pause(); }

void OneBoardGame::unpauseTimers() { timers_.resume(); }

void OneBoardGame::cancelTimers() { timers_.cancel(); }

ClosingNotices OneBoardGame::watchMenu() {
  boardShownAgain_ = false;
  return menuWatch_.start(p_, life_([this] { menuNotice(); }));
}

// The board shows again as soon as the menu closes. Continuing, the game runs again only on the
// frame the pause menu has slid away: the board takes taps from the next one, and a clock that
// ran while the board still refused taps would cost the player time.
void OneBoardGame::menuNotice() {
  // One menu can bring this method two notices, leaving and gone; the flag keeps the second from
  // starting the fade again.
  if (!boardShownAgain_) {
    boardShownAgain_ = true;
    if (!play().gameOver) parts().pauseButton->setSequence("pause");
    parts().shareButton->setSequence("share");
    fadeBoard(1);
  }
  // Returning with the watch still on lets the gone notice come here again; the other choices go
  // ahead on the first notice.
  if (services_.flags.pauseChoice == PauseChoice::Continue && services_.pauseMenu.coversTheGame()) return;
  stopWatching();
  unpauseGame();
}

void OneBoardGame::stopWatching() { menuWatch_.stop(p_, parts().pauseButton, view); }

void OneBoardGame::unpauseGame() {
  OneBoardState& s = play();
  if (!s.paused) return;
  // Cleared before the choice is acted on, so a second call for the same pause does nothing.
  s.paused = false;
  actOnPauseChoice(services_.flags.pauseChoice, s.gameOver,
                   {.continueFinishedGame = life_([this] { continueAfterGameOver(); }),
                    .startNewGame = life_([this] { startNewGame(); }),
                    .exitToMenu = life_([this] { exitToMenu(); }),
                    .resume = life_([this] { unpauseTimers(); })});
}

void OneBoardGame::fadeBoard(double alpha) { hexlume::fadeBoard(p_, *board_, alpha); }

void OneBoardGame::showScore() {
  parts().scoreText->setText(std::to_string(play().score));
  // The sign is placed from the score text, so the new text has to be set first.
  placeDoublePointsSign(*parts().doublePointsSign, *parts().scoreText);
}

bool OneBoardGame::backPressed() {
  exitToMenu();
  return true;
}

void OneBoardGame::showNewColour() {
  OneBoardScreen& ui = parts();
  OneBoardState& s = play();
  services_.sound.play("voiceTap");
  ui.centreZone->isVisible = true;
  ui.targetOutline->xScale = ui.targetOutline->yScale = 1.3;
  ui.targetOutline->alpha = 0;
  const int n = static_cast<int>(palette_.size());
  int previous = s.targetColour;
  int next = services_.playRandom.draw(n);
  // A repeated draw moves on to the next index and wraps at the end: with five colours, 3 drawn
  // again becomes 4, and 5 becomes 1.
  if (next == previous) next = next % n + 1;
  s.targetColour = next;
  targetDisplayShowColour(p_, {ui.targetDisplay, ui.targetCube, ui.targetOutline, ui.ghostCubes, ui.levelFrame},
                          colour(previous), colour(next));
}

bool OneBoardGame::leaveForMenu() {
  if (leaving_) return false;
  leaving_ = true;
  // Leaving by the back key under an open menu or name entry: they go too, and nothing
  // answers them later.
  stopWatching();
  closeGamePanels(services_.pauseMenu, services_.shareMenu, services_.highscores);
  play().paused = false;
  services_.sound.playTapTone();
  cancelTimers();
  timerStart_.cancel();
  removeAllBlocks(10);
  board_->removeBGBlocks();
  // A place of 0 means the score is not in the table yet. A game that ended was entered by
  // enterFinishedGame, and recording it here too would enter it twice.
  if (!play().finishedPlace) {
    settleScore();
    const int place = services_.highscores.recordScore(tableKey(), play().score);
    endReplay(place);
  }
  forgetFinishedGame();
  parts().targetDisplay->isVisible = false;
  parts().levelFrame->isVisible = false;
  return true;
}

void OneBoardGame::settleScore() {
  OneBoardState& s = play();
  // The count stops before its remainder is added, or later steps would add the same points again.
  // With 100 on screen and 30 still to come, the score becomes 130 at once.
  counts_.cancel();
  s.score += s.pointsCountingIn;
  s.pointsCountingIn = 0;
  showScore();
}

void OneBoardGame::enterFinishedGame() {
  settleScore();
  play().finishedPlace = services_.highscores.recordFinishedGame(tableKey(), play().score);
  endReplay(play().finishedPlace);
}

void OneBoardGame::endReplay(int place) {
  services_.replays.gameEnded({.score = play().score, .level = levelReached(), .finalBoard = board_->digest()}, tableKey(),
                         place);
}

void OneBoardGame::forgetFinishedGame() {
  // Back to 0, so that the next game is recorded in its turn.
  play().finishedPlace = 0;
  services_.highscores.finishNaming();
}

void OneBoardGame::buildGameOverScreen(bool scaleForPhone) {
  OneBoardScreen& ui = parts();
  platform::Group* g = view.get();
  // The view, the sheet and the score text must exist before this call, since the new parts are
  // placed against that text.
  const GameOverDisplay o =
      buildGameOverDisplay(p_, g, sheet_, *ui.scoreText, services_.device, services_.flags, scaleForPhone, life_([this] { sharePressed(); }));
  ui.rankText = o.rankText, ui.bestText = o.bestText, ui.bestLabel = o.bestLabel;
  ui.shareButton = o.shareButton, ui.shareZone = o.shareZone;
  namePanel_ = std::make_unique<NamePanel>(p_, services_.highscores, g);
}

bool OneBoardGame::pauseRefused() {
  return play().levelStartLock || (play().paused && services_.flags.overlayIsActive);
}

void OneBoardGame::openPauseMenu() {
  OneBoardState& s = play();
  OneBoardScreen& ui = parts();
  if (pauseRefused()) return;
  // Suspended at game over while the player types a name: the keyboard goes, so the entry ends
  // with what was typed, as the field's end notice would end it, and the menu lies over nothing.
  services_.highscores.finishNameEntry();
  pauseTimers();
  services_.shareMenu.hide();
  // Continue stands until another choice replaces it, so a menu closed without one resumes the
  // game. It is set before the menu shows, ahead of any notice that would read it.
  services_.flags.pauseChoice = PauseChoice::Continue;
  services_.flags.overlayIsActive = true;
  services_.pauseMenu.show(1, watchMenu());
  fadeBoard(0);
  s.paused = true;
  // The button shows above the pause menu; its corner of the menu closes the menu.
  p_.topLayer()->insert(ui.pauseButton);
  // After game over the button keeps its look, which is why menuNotice restores it only during
  // play.
  if (!s.gameOver) ui.pauseButton->setSequence("pauseInv");
}

void OneBoardGame::startDoublePoints() {
  parts().doublePointsSign->isVisible = true;
  play().pointsMultiplier = 2;
  // A second power-up restarts the five seconds: taken 3 s after the first, it ends at 8 s, where
  // the old timer would have ended it at 5 s.
  timers_.doubleEnd.cancel();
  timers_.doubleEnd = p_.timer().schedule(5000, life_([this] {
    play().pointsMultiplier = 1;
    parts().doublePointsSign->isVisible = false;
  }));
}

void OneBoardGame::countPointsIn(int steps, long long pointsPerStep) {
  // The whole sum is booked first and each step moves its share over: 4 steps of 10 book 40, and
  // after one step 10 are in the score and 30 wait. Score and waiting points together stay
  // constant, which lets settleScore finish at any moment.
  play().pointsCountingIn += steps * pointsPerStep;
  counts_.start(p_.timer(), 100, steps, life_([this, pointsPerStep] {
    play().score += pointsPerStep;
    play().pointsCountingIn -= pointsPerStep;
    showScore();
    services_.sound.play("scoreBing", 3);
  }));
}

void OneBoardGame::cancelCounts() {
  counts_.cancel();
  // Unlike settleScore, this drops the waiting points without adding them to the score.
  play().pointsCountingIn = 0;
}

void OneBoardGame::dropScreenListeners() {
  OneBoardScreen& ui = parts();
  ui.pauseButton->isVisible = ui.pauseZone->isVisible = false;
  ui.pauseZone->clearTouchListeners();
  ui.centreZone->clearTouchListeners();
  p_.removeEnterFrame(frameListener_);
  frameListener_ = 0;
  p_.audio().stop(SoundPlayer::kGameMusicChannel);
}

}  // namespace hexlume
