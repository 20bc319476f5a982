/*
 * Gathers a menu's leaving and gone notices into a single frame listener, which removes itself and
 * then calls the game; stopping drops a listener that still waits. Each start raises watch_, so
 * notices handed out by an earlier start no longer match.
 */
#include "modes/shared/MenuWatch.h"

#include <utility>

namespace hexlume {

ClosingNotices MenuWatch::start(platform::Platform& p, platform::Callback<void()> onNotice) {
  stop(p);
  watching_ = true;
  onNotice_ = std::move(onNotice);
  auto notice = life_([this, &p, watch = ++watch_] { noticed(p, watch); });
  return {.leaving = notice, .gone = notice};
}

void MenuWatch::noticed(platform::Platform& p, int watch) {
  if (!watching_ || watch != watch_ || pending_) return;
  pending_ = p.addEnterFrame(life_([this, &p](double) {
    // The listener goes and pending_ clears before the call, because onNotice_ may stop or restart
    // the watch, and a later notice must find pending_ at 0 to queue again.
    p.removeEnterFrame(pending_);
    pending_ = 0;
    onNotice_();
  }));
}

void MenuWatch::stop(platform::Platform& p) {
  if (pending_) p.removeEnterFrame(pending_);
  pending_ = 0;
  watching_ = false;
}

void MenuWatch::stop(platform::Platform& p, const std::shared_ptr<platform::Sprite>& pauseButton,
                     const std::shared_ptr<platform::Group>& view) {
  stop(p);
  if (pauseButton->parent() != view) view->insert(pauseButton);
}

void actOnPauseChoice(PauseChoice choice, bool gameOver, const PauseAnswers& answers) {
  if (choice == PauseChoice::Retry && gameOver)
    answers.continueFinishedGame();
  else if (choice == PauseChoice::Retry)
    answers.startNewGame();
  else if (choice == PauseChoice::Quit)
    answers.exitToMenu();
  else
    answers.resume();
}

}  // namespace hexlume
