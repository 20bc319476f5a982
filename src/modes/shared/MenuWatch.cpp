#include "modes/shared/MenuWatch.h"

#include <utility>

namespace hexlume {

void MenuWatch::start(platform::Platform& p, const GameFlags& flags, platform::Callback<void()> onClosed) {
  if (listener_) p.removeEnterFrame(listener_);
  listener_ = p.addEnterFrame(life_([&flags, onClosed = std::move(onClosed)](double) {
    if (!flags.overlayIsActive) onClosed();
  }));
}

void MenuWatch::stop(platform::Platform& p, const std::shared_ptr<platform::Sprite>& pauseButton,
                     const std::shared_ptr<platform::Group>& view) {
  if (listener_) p.removeEnterFrame(listener_);
  listener_ = 0;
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
