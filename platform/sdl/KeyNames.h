#pragma once
#include <optional>
#include <string>

#include "platform/Keyboard.h"

namespace platform::sdl {

// A key as scripts name it: SDL's key names, any case, "_" for a space ("keypad_enter"), with
// optional "shift+" and "alt+" in front.
struct NamedKey {
  int scancode = 0;
  KeyModifiers modifiers{};
};
std::optional<NamedKey> keyFromName(const std::string& name);

}  // namespace platform::sdl
