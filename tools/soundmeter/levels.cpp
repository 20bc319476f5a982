#include "levels.h"

#include <cmath>

#include "services/MixLevels.h"

namespace soundmeter {

const char* familyName(Family family) {
  switch (family) {
    case Family::taps: return "taps";
    case Family::words: return "words";
    case Family::misses: return "misses";
    case Family::counts: return "counts";
    case Family::powerUps: return "power-ups";
    case Family::events: return "events";
    case Family::music: return "music";
  }
  return "events";
}

Family familyOf(std::string_view name) {
  if (name.starts_with("lumton_")) return Family::taps;
  if (name.starts_with("pup") || name == "femVoiceTAP") return Family::words;
  if (name.starts_with("malhit")) return Family::misses;
  if (name == "powerup_timebonus03" || name == "powerup_doublebonus20d") return Family::counts;
  if (name.starts_with("powerup_")) return Family::powerUps;
  if (name == "FILE01111" || name == "atmoloop01") return Family::music;
  return Family::events;
}

double familyLufs(Family family) {
  switch (family) {
    // The counting blips come many times a second, and a sound that repeats fast reads louder
    // than its level: they sit a little under the others.
    case Family::counts: return effectsLufs - 2;
    case Family::music: return effectsLufs - musicUnderEffectsLu;
    default: return effectsLufs;
  }
}

double fileTargetLufs(Family family) {
  if (family != Family::music) return familyLufs(family);
  return familyLufs(family) - 20 * std::log10(hexlume::kMusicVolume);
}

}  // namespace soundmeter
