#pragma once
// A one-board game under its pause or share menu: the pause button sits above the menu while it
// is open, and on the first frame the menu has closed the game is told, once.
#include <memory>

#include "state/GameFlags.h"
#include "platform/Platform.h"

namespace hexlume {

class MenuWatch {
 public:
  // Watches the shared overlay flag from the next frame on; an earlier watch ends first.
  void start(platform::Platform& p, const GameFlags& flags, platform::Callback<void()> onClosed);
  // Ends the watch and puts the pause button back into the game's view.
  void stop(platform::Platform& p, const std::shared_ptr<platform::Sprite>& pauseButton,
            const std::shared_ptr<platform::Group>& view);

 private:
  int listener_ = 0;
  platform::Lifetime life_;
};

// What the pause menu's answer does to a one-board game: retry after game over keeps the
// finished game's score as tapping on would, retry during play drops it, menu leaves, continue
// resumes.
struct PauseAnswers {
  platform::Callback<void()> continueFinishedGame, startNewGame, exitToMenu, resume;
};
void actOnPauseChoice(PauseChoice choice, bool gameOver, const PauseAnswers& answers);

}  // namespace hexlume
