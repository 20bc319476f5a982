#pragma once
#include <filesystem>

namespace assetgen {

struct Audio;

// Every file peaks at least this far under full scale, so that decoders and the browser's
// re-encoding have room.
inline constexpr double fileCeilingDb = -1.5;
// The last stage of every one-shot sound: high-passed, levelled to its family's loudness.
void finish(Audio& a, const char* name);

// The effects of the sound catalogue in both families, "snd/NAME.caf" and "aSnd/NAME.wav".
// voiceDir holds spoken words rendered by a speech synthesiser, if the build had one.
void writeSounds(const std::filesystem::path& out, const std::filesystem::path& voiceDir);
// The game music "FILE01111.mp3" and the menu loop "atmoloop01", in both folders.
void writeMusic(const std::filesystem::path& out);

}  // namespace assetgen
