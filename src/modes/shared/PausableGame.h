#pragma once
// A game scene that the system can pause: when the game is suspended, the composition root
// asks the current scene, whichever mode it is, to open its pause menu.
namespace hexlume {

class PausableGame {
 public:
  // Refuses by itself when the game cannot pause (play starting, already paused, game over).
  virtual void pauseForSuspend() = 0;

 protected:
  ~PausableGame() = default;
};

}  // namespace hexlume
