#pragma once
#include <optional>
#include <string>

#include "platform/Keyboard.h"

namespace platform {

// A key as scripts name it: SDL's key names, any case, "_" for a space ("keypad_enter"), with
// optional "shift+" and "alt+" in front. The names are a table of our own, so that the headless
// backend reads them without SDL.
struct NamedKey {
  int scancode = 0;
  KeyModifiers modifiers{};
};
std::optional<NamedKey> keyFromName(const std::string& name);

}  // namespace platform
