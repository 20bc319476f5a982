#pragma once
#include <filesystem>

namespace assetgen {

// The effects of the sound catalogue in both families, "snd/NAME.caf" and "aSnd/NAME.wav".
// voiceDir holds spoken words rendered by a speech synthesiser, if the build had one.
void writeSounds(const std::filesystem::path& out, const std::filesystem::path& voiceDir);
// The game music "FILE01111.mp3" and the menu loop "atmoloop01", in both folders.
void writeMusic(const std::filesystem::path& out);

}  // namespace assetgen
