// Prints how far apart the closest two colours of every shipped palette look under normal,
// protan, deutan and tritan vision (CIELAB distance; under about 20 is hard to tell apart).
#include <iostream>

#include "menu/PaletteCheck.h"

int main() {
  std::cout << hexlume::formatPaletteTable(hexlume::checkShippedPalettes());
  std::cout << "Closest pair of colours (palette indices) per vision, CIE76 distance after a full-severity\n"
               "simulation (Machado et al. 2009, linear RGB). Under about 20: hard to tell apart at a glance.\n";
  return 0;
}
