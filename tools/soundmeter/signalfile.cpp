/*
 * Sizes one interleaved buffer from the announced frame count and fills it in a single call.
 */
#include "signalfile.h"

#include <sndfile.h>

namespace soundmeter {

std::optional<Signal> readSignal(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
  if (!file) return std::nullopt;
  Signal s;
  s.rate = info.samplerate;
  s.channels = info.channels;
  s.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_float(file, s.samples.data(), info.frames);
  // Fewer frames may decode than announced: 990 of 1000 in stereo leave 1980 samples, without a
  // tail of zeros.
  s.samples.resize(static_cast<std::size_t>(got * info.channels));
  sf_close(file);
  return s;
}

}  // namespace soundmeter
