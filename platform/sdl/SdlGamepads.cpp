/*
 * Turns SDL controller events into button presses and releases queued on the platform for player 1
 * or 2. A plugged-in pad takes the first free seat, and later events find their seat by SDL's
 * instance id. Buttons are passed on directly, while stick movements are first reduced to a
 * direction per axis, kept in the seat, so that only changes are queued. Events from a pad without
 * a seat are dropped.
 */
#include "platform/sdl/SdlGamepads.h"

#include <iostream>

#include "platform/Platform.h"

namespace platform::sdl {

namespace {

// The stick counts as pushed past half its travel and as back in the middle under a third, so
// that a stick resting near the threshold does not flicker between the two.
constexpr int kPushed = 16384, kReleased = 10923;

}  // namespace

SdlGamepads::~SdlGamepads() { closeAll(); }

// Emptying each seat as it is closed lets this run twice: the destructor's call finds no
// controller left to close.
void SdlGamepads::closeAll() {
  for (Seat& seat : seats_) {
    if (seat.controller) SDL_GameControllerClose(seat.controller);
    seat = Seat{};
  }
}

SdlGamepads::Seat* SdlGamepads::seatOf(SDL_JoystickID id) {
  for (Seat& seat : seats_)
    if (seat.controller && seat.id == id) return &seat;
  return nullptr;
}

// Counts filled seats, not the highest one: with seat 1 pulled out and seat 2 still in play the
// result is 1, and the next pad takes seat 1.
int SdlGamepads::connected() const {
  int n = 0;
  for (const Seat& seat : seats_) n += seat.controller != nullptr;
  return n;
}

void SdlGamepads::handle(const SDL_Event& e, Platform& platform) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    for (Seat& seat : seats_) {
      if (seat.controller) continue;
      // For an added pad SDL's "which" is a device index, but in the other events it is the
      // instance id, hence the id fetched below. A failed open leaves the seat free.
      seat.controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!seat.controller) {
        std::cout << "WARNING: gamepad not opened: " << SDL_GetError() << std::endl;
        return;
      }
      seat.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(seat.controller));
      seat.stickX = seat.stickY = 0;
      const char* name = SDL_GameControllerName(seat.controller);
      std::cout << "Gamepad " << (&seat - seats_.data() + 1) << ": " << (name ? name : "unnamed") << std::endl;
      platform.gamepads().setConnected(connected());  // the help names its buttons
      return;
    }
    return;  // a third pad has no player to play
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    if (Seat* seat = seatOf(e.cdevice.which)) {
      SDL_GameControllerClose(seat->controller);
      *seat = Seat{};
      platform.gamepads().setConnected(connected());
    }
    return;
  }
  // Whatever is not an axis event is read as a button event from here on, so the caller must pass
  // controller events only.
  SDL_JoystickID id = e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which;
  Seat* seat = seatOf(id);
  if (!seat) return;
  int player = static_cast<int>(seat - seats_.data()) + 1;
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
      stick(*seat, player, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX, e.caxis.value, platform);
    return;
  }
  bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
  switch (e.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return platform.queuePadButton(player, PadButton::up, down);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return platform.queuePadButton(player, PadButton::down, down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return platform.queuePadButton(player, PadButton::left, down);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return platform.queuePadButton(player, PadButton::right, down);
    case SDL_CONTROLLER_BUTTON_A: return platform.queuePadButton(player, PadButton::a, down);
    case SDL_CONTROLLER_BUTTON_B: return platform.queuePadButton(player, PadButton::b, down);
    case SDL_CONTROLLER_BUTTON_START: return platform.queuePadButton(player, PadButton::start, down);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return platform.queuePadButton(player, PadButton::combo, down);
    default: return;
  }
}

void SdlGamepads::stick(Seat& seat, int player, bool horizontal, int value, Platform& platform) {
  int& pointing = horizontal ? seat.stickX : seat.stickY;
  // Between the thresholds the old direction stands: 12000 stays 1 after 20000, but stays 0 when
  // coming from the middle.
  int now = value >= kPushed ? 1 : value <= -kPushed ? -1 : (value > -kReleased && value < kReleased) ? 0 : pointing;
  if (now == pointing) return;
  auto direction = [horizontal](int sign) {
    return horizontal ? (sign > 0 ? PadButton::right : PadButton::left) : (sign > 0 ? PadButton::down : PadButton::up);
  };
  // The old direction is released first: a jump from 20000 to -20000 in one event queues right up,
  // then left down, never both held.
  if (pointing != 0) platform.queuePadButton(player, direction(pointing), false);
  if (now != 0) platform.queuePadButton(player, direction(now), true);
  pointing = now;
}

}  // namespace platform::sdl
