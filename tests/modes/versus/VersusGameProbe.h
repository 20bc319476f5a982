#pragma once
// The catapult icons a Versus match shows, with the tile and the board each lies on: a dump
// names the icons but not the tile under them.
#include <vector>

#include "modes/versus/VersusGame.h"

namespace hexlume {

struct VersusGameProbe {
  static const std::vector<VersusGame::CatapultIcon>& catapults(const VersusGame& game) { return game.catapults_; }
};

}  // namespace hexlume
