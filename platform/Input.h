#pragma once
// Input as the platform queues it and delivers it at the start of a frame: fingers, keys by
// meaning and by scancode, typed text and the application's system events.
#include <cmath>
#include <string>

#include "platform/Gamepads.h"
#include "platform/Keyboard.h"
#include "platform/Touch.h"

namespace platform {

// The clock counts sixths of a millisecond: every frame time of the 60 Hz virtual clock
// (1000/60 ms) and every window frame time lands on this grid exactly, so a replay that keeps
// whole ticks gives the game the very times it had.
constexpr double kClockTicksPerMs = 6;
inline long long clockTicks(double ms) { return static_cast<long long>(std::llround(ms * kClockTicksPerMs)); }
inline double ticksToMs(long long ticks) { return static_cast<double>(ticks) / kClockTicksPerMs; }
// The window gives touch positions to a sixteenth of a content unit, far below a pixel on any
// screen, so that a replay keeps them compactly as whole numbers of steps.
constexpr double kTouchSteps = 16;
inline double onTouchGrid(double v) { return std::round(v * kTouchSteps) / kTouchSteps; }

// Return and Backspace serve the text field and alerts. The game hears the phone's back key,
// the desktop's Escape when no back button took it, and P.
enum class Key { back, enter, backspace, escape, pause };
enum class SystemEvent { applicationStart, applicationSuspend, applicationResume, applicationExit };
const char* systemEventName(SystemEvent event);

struct Input {
  enum Kind { touchInput, keyInput, keyDownInput, keyUpInput, padInput, systemInput, textInput, textEditInput } kind = touchInput;
  TouchPhase phase = TouchPhase::began;
  int finger = 0;
  double x = 0, y = 0;
  Key key = Key::back;
  int scancode = 0;
  KeyModifiers modifiers{};
  bool repeat = false;
  int player = 1;  // a gamepad's
  PadButton padButton = PadButton::a;
  bool down = false;
  SystemEvent system = SystemEvent::applicationStart;
  std::string text{};
  std::size_t caret = 0;  // a text edit's, in bytes
  bool operator==(const Input& other) const;
};

}  // namespace platform
