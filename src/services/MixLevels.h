#pragma once
// The levels the game mixes at, shared with the build's sound tools so that what they measure
// is what the player hears.
namespace hexlume {

// Both music streams fade in to this channel volume; effects play at the full volume of theirs.
inline constexpr double kMusicVolume = 0.9;

}  // namespace hexlume
