#pragma once
// The two record files as the run holds them: read at start-up, changed in place, saved whole.
#include <string>

#include "records/RecordFile.h"

namespace hexlume {

struct PlayerRecords {
  std::string gameFileName;  // "game19.dat", set when the main menu first loads it
  Record game;               // the player's name, both tables, the tile counter
  Record colors;             // "colorKey16": the palettes and the chosen one
};

}  // namespace hexlume
