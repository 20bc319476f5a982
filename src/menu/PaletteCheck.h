#pragma once
// The palette check: for every palette the game ships, how close its two most alike colours
// come under each kind of colour vision. A palette change shows its effect here first.
#include <vector>

#include "ui/ColourVision.h"

namespace hexlume {

// Classic's three default palettes ("1" to "3"), Arcade's and Versus's, in that order.
std::vector<PaletteRow> checkShippedPalettes();

}  // namespace hexlume
