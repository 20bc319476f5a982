#pragma once
// The loudness every generated sound is made to, by family: sounds of one family answer the
// same kind of moment and are heard next to each other, so they sit at one level. The music
// sits under the effects so that every tap and word stands out of it.
#include <string_view>

namespace soundmeter {

enum class Family { taps, words, misses, counts, powerUps, events, music };

const char* familyName(Family family);
// The family of a generated file by its base name ("lumton_03", "FILE01111").
Family familyOf(std::string_view baseName);

// The effects' level, in LUFS, at a channel volume of 1.
inline constexpr double effectsLufs = -18.0;
// How far the music sits under the effects, at the music channels' volume.
inline constexpr double musicUnderEffectsLu = 6.0;
// A family's own level may stand off the effects' level on purpose.
double familyLufs(Family family);
// The loudness a file of the family is made to, in the file itself (the music is played at
// less than full channel volume, which its file makes up for).
double fileTargetLufs(Family family);
// How far each effect may sit from its family's level.
inline constexpr double familyToleranceLu = 2.0;

}  // namespace soundmeter
