#pragma once
// A sound file read whole into a signal with libsndfile: the meter, the asset generator and the
// asset tests read every format the game ships (WAV, CAF, MP3, Ogg Vorbis) the same way.
#include <filesystem>
#include <optional>

#include "loudness.h"

namespace soundmeter {

// Nothing when libsndfile cannot open the file; a signal of no frames when it holds none.
std::optional<Signal> readSignal(const std::filesystem::path& path);

}  // namespace soundmeter
