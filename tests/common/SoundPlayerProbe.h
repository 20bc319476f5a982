#pragma once
// The sounds a sound player has loaded, key by key, which tests check after start-up.
#include "services/SoundPlayer.h"

namespace hexlume {

struct SoundPlayerProbe {
  static const SoundCatalogue& catalogue(const SoundPlayer& sound) { return sound.catalogue_; }
};

}  // namespace hexlume
