#include "modes/shared/OneBoardGame.h"

#include <utility>

#include "modes/shared/PlayScreen.h"
#include "modes/shared/TargetDisplay.h"

namespace hexlume {

OneBoardGame::OneBoardGame(App& app, Palette palette)
    : app_(app), p_(app.platform()), palette_(std::move(palette)) {}

double OneBoardGame::comboWindow() const { return p_.device().platformName == "Mac OS X" ? 260 : 26; }

Rgb OneBoardGame::colour(int index) const {
  if (index < 1 || index > static_cast<int>(palette_.size())) return {255, 255, 255};
  return palette_[index - 1];
}

void OneBoardGame::beginPlay() {
  OneBoardScreen& ui = parts();
  targetDisplayToPlay(p_, {ui.targetDisplay, ui.targetCube, ui.targetOutline, ui.ghostCubes, ui.levelFrame},
                      colour(play().targetColour));
  board_->buildBoard(life_([this](Tile& tile, const platform::TouchEvent& e) { tileTapped(tile, e); }));
  timerStart_ = p_.timer().performWithDelay(500, life_([this] { startTimers(); }));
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

void OneBoardGame::watchOverlay() {
  menuWatch_.start(p_, app_.state, life_([this] {
    if (!play().gameOver) parts().pauseButton->setSequence("pause");
    parts().shareButton->setSequence("share");
    stopWatching();
    fadeBoard(1);
    unpauseGame();
  }));
}

void OneBoardGame::stopWatching() { menuWatch_.stop(p_, parts().pauseButton, view); }

void OneBoardGame::unpauseGame() {
  OneBoardState& s = play();
  if (!s.paused) return;
  s.paused = false;
  actOnPauseChoice(app_.state.pauseChoice, s.gameOver,
                   {.continueFinishedGame = life_([this] { continueAfterGameOver(); }),
                    .startNewGame = life_([this] { startNewGame(); }),
                    .exitToMenu = life_([this] { exitToMenu(); }),
                    .resume = life_([this] { unpauseTimers(); })});
}

void OneBoardGame::fadeBoard(double alpha) { hexlume::fadeBoard(p_, *board_, alpha); }

}  // namespace hexlume
