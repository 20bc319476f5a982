/*
 * Runs checkPalette over the palette constants the game itself defines, so a changed colour
 * reaches its row unaided.
 */
#include "menu/PaletteCheck.h"

#include "modes/arcade/ArcadeGame.h"
#include "modes/versus/VersusGame.h"
#include "panels/PaletteChooser.h"

namespace hexlume {

std::vector<PaletteRow> checkShippedPalettes() {
  std::vector<PaletteRow> rows;
  // Palettes count from 1, so the bound is inclusive; number 1 gives row "1".
  for (int p = 1; p <= PaletteChooser::kPaletteCount; ++p)
    rows.push_back(checkPalette(std::to_string(p), PaletteChooser::defaultColors(p)));
  rows.push_back(checkPalette("arcade", {kArcadePalette.begin(), kArcadePalette.end()}));
  rows.push_back(checkPalette("versus", {VersusGame::kPalette.begin(), VersusGame::kPalette.end()}));
  return rows;
}

}  // namespace hexlume
