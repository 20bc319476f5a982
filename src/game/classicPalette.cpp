/*
 * Builds the six colours to paint with: a default palette is taken first, and the loaded record
 * then overwrites it value by value.
 */
#include "game/classicPalette.h"

#include <cmath>
#include <string>

namespace hexlume {

Palette defaultPalette(int p) {
  switch (p) {
    case 2:
      return {{94, 197, 255}, {230, 159, 0}, {240, 228, 66}, {0, 158, 129}, {213, 94, 0}, {50, 50, 50}};
    case 3:
      return {{255, 0, 194}, {255, 28, 0}, {74, 255, 255}, {255, 255, 0}, {255, 255, 255}, {0, 0, 0}};
    default:
      return {{255, 74, 31}, {0, 255, 0}, {0, 120, 255}, {255, 255, 0}, {200, 20, 255}, {0, 255, 255}};
  }
}

Palette classicPalette(const AppState& state) {
  int chosen = 1;
  // A missing, empty or non-numeric entry, or any number but 2 and 3, leaves palette 1.
  if (auto it = state.colors.find("paletteChosen"); it != state.colors.end() && !it->second.empty())
    if (auto n = it->second.front().number(); n && (*n == 2 || *n == 3)) chosen = static_cast<int>(*n);
  Palette palette = defaultPalette(chosen);
  auto it = state.colors.find("colorTable" + std::to_string(chosen));
  // Six colours of three channels make 18 values; a shorter table is ignored as a whole.
  if (it == state.colors.end() || it->second.size() < 18) return palette;
  // Colour 2, channel 1 is read from element 7. An element that is no number keeps the default for
  // that channel alone.
  for (std::size_t c = 0; c < 6; ++c)
    for (std::size_t k = 0; k < 3; ++k)
      if (auto v = it->second[c * 3 + k].number()) palette[c][k] = static_cast<int>(std::lround(*v));
  return palette;
}

}  // namespace hexlume
