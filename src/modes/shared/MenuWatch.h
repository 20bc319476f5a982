#pragma once
// A game under its pause or share menu: the pause button sits above the menu while it is open,
// and the menu's closing notices reach the game. The game hears a notice in the frame step of
// the frame that brought it, after that frame's input, timers and slides: what the close sets
// off (the board fading back in, the clock running again) starts where a game's per-frame work
// starts, whether the menu closed by a touch, a key or the end of its slide.
#include <memory>

#include "panels/ClosingNotices.h"
#include "state/GameFlags.h"
#include "platform/Platform.h"

namespace hexlume {

class MenuWatch {
 public:
  // From now on the menus' notices reach onNotice, once in each frame that brings one; an
  // earlier watch ends first. The notices to hand to the menu the game opens.
  ClosingNotices start(platform::Platform& p, platform::Callback<void()> onNotice);
  // Ends the watch and puts the pause button back into the game's view.
  void stop(platform::Platform& p, const std::shared_ptr<platform::Sprite>& pauseButton,
            const std::shared_ptr<platform::Group>& view);
  // Ends the watch; a notice still to come is not heard.
  void stop(platform::Platform& p);

 private:
  void noticed(platform::Platform& p, int watch);

  int watch_ = 0;  // counts the watches: a notice of an earlier one goes unheard
  bool watching_ = false;
  int pending_ = 0;  // the frame listener of a notice the game has not heard yet
  platform::Callback<void()> onNotice_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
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
