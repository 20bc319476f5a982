#pragma once
// Tests choose a palette and read the three tables here, as the palette card's rows do, also
// where no card is open (in the middle of a game).
#include <vector>

#include "panels/PaletteChooser.h"

namespace hexlume {

struct PaletteChooserProbe {
  static const std::vector<Rgb>& colorTable(const PaletteChooser& palette, int p) { return palette.colorTable(p); }
  static int chosen(const PaletteChooser& palette) { return palette.chosen_; }
  static void choose(PaletteChooser& palette, int p) { palette.choose(p); }
};

}  // namespace hexlume
