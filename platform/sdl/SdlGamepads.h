#pragma once
// SDL's game controllers as the platform's gamepads: opened when plugged in (and those already
// there at start), closed when pulled out, the first two in seats 1 and 2. The d-pad and the
// left stick give the four directions, A, B and Start their own buttons, the right shoulder
// button holds a combo.
#include <SDL.h>

#include <array>

namespace platform {
class Platform;
}

namespace platform::sdl {

class SdlGamepads {
 public:
  SdlGamepads() = default;
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  void handle(const SDL_Event& e, Platform& platform);
  // Before SDL goes: every pad closed.
  void closeAll();
  int connected() const;

 private:
  struct Seat {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int stickX = 0, stickY = 0;  // -1, 0 or 1: where the stick points, as a d-pad would
  };
  Seat* seatOf(SDL_JoystickID id);
  void stick(Seat& seat, int player, bool horizontal, int value, Platform& platform);

  std::array<Seat, 2> seats_{};
};

}  // namespace platform::sdl
