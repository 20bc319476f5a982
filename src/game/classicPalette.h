#pragma once
// The palette Classic paints from: palette number `chosen` of "colorKey16" (Part 6.2). Until the
// palette module lands this reads what is loaded into AppState.colors and falls back to the
// three default palettes; popPalette replaces it.
#include <vector>

#include "AppState.h"
#include "cls/colorTrans.h"

namespace hexlume {

using Palette = std::vector<Rgb>;

// The default palette p (1..3) of Part 6.2.
Palette defaultPalette(int p);
// Palette `chosen` (paletteChosen element 1) from the loaded colours, six colours; a palette or
// number that the record lacks comes from the defaults.
Palette classicPalette(const AppState& state);

}  // namespace hexlume
