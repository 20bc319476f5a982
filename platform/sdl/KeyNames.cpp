#include "platform/sdl/KeyNames.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace platform::sdl {

std::optional<NamedKey> keyFromName(const std::string& name) {
  NamedKey key;
  std::string rest = name;
  auto strip = [&rest](const std::string& prefix) {
    if (rest.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(rest[i])) != prefix[i]) return false;
    rest.erase(0, prefix.size());
    return true;
  };
  for (bool more = true; more;) {
    more = false;
    if (strip("shift+")) key.modifiers.shift = more = true;
    if (strip("alt+")) key.modifiers.alt = more = true;
  }
  std::replace(rest.begin(), rest.end(), '_', ' ');
  // Scancode names are SDL's key names for the keys of a US layout, and need no keymap.
  SDL_Scancode code = SDL_GetScancodeFromName(rest.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  key.scancode = static_cast<int>(code);
  return key;
}

}  // namespace platform::sdl
