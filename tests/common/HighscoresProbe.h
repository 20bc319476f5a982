#pragma once
// Whether the highscores' name entry is open: its field is the system's own, which no dump shows.
#include "records/Highscores.h"

namespace hexlume {

struct HighscoresProbe {
  static bool nameEntryOpen(const Highscores& highscores) { return highscores.nameEntryOpen(); }
};

}  // namespace hexlume
