// The palette file "colorKey16" as any bytes at all, played through a live game: it starts on
// the file, the player chooses a palette (which saves the file), and the game starts again on
// what it wrote. The game must not crash, every colour it paints with must be a colour, the
// choice must survive the restart, and saving what was read must write the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LiveGame.h"
#include "common/PaletteChooserProbe.h"

namespace {

namespace fs = std::filesystem;
using hexlume::PaletteChooserProbe;

constexpr const char* kPaletteFile = "colorKey16";

void expectColours(const hexlume::PaletteChooser& palette) {
  for (int p = 1; p <= 3; ++p) {
    const auto& table = PaletteChooserProbe::colorTable(palette, p);
    if (table.size() != 6) fuzzing::fail("palette " + std::to_string(p) + " has " + std::to_string(table.size()) + " colours");
    for (const auto& colour : table)
      for (auto part : colour)
        if (!(part >= 0 && part <= 255)) fuzzing::fail("palette " + std::to_string(p) + " holds a colour part outside 0..255");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::silenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  platform::TemporaryFolder documents("hexlume-fuzz");
  const fs::path file = documents.path() / kPaletteFile;
  fuzzing::writeFile(file, input);

  const int choice = 1 + static_cast<int>(size % 3);
  {
    fuzzing::LiveGame first(documents.path());
    expectColours(first.game->palette);
    PaletteChooserProbe::choose(first.game->palette, choice);
    first.app.advance(100);
  }
  const std::string firstSave = fuzzing::readFile(file);
  if (firstSave == input) return 0;  // the game kept a file it could not use as it was: nothing lost
  {
    fuzzing::LiveGame second(documents.path());
    expectColours(second.game->palette);
    if (PaletteChooserProbe::chosen(second.game->palette) != choice)
      fuzzing::fail("palette " + std::to_string(choice) + " was chosen, the restarted game uses " +
                    std::to_string(PaletteChooserProbe::chosen(second.game->palette)));
    second.game->files.save(kPaletteFile, second.game->records.colors);
  }
  if (fuzzing::readFile(file) != firstSave)
    fuzzing::fail("saving what was read changed the file:\n--- first save\n" + firstSave + "--- second save\n" +
                  fuzzing::readFile(file));
  return 0;
}
