#pragma once
// What a panel or overlay leaves for the scene under it: whether one is open, and what the
// player chose in the pause menu.
namespace hexlume {

enum class PauseChoice { Continue, Retry, Quit };

struct GameFlags {
  PauseChoice pauseChoice = PauseChoice::Continue;
  bool overlayIsActive = false;  // set by whoever opens an overlay, cleared by the overlay when it closes
};

}  // namespace hexlume
