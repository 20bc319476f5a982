#pragma once
// Decoding generated sounds for the asset tests.
#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace assettest {

struct Sound {
  bool decoded = false;
  int rate = 0, channels = 0;
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
  double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
};

inline Sound decode(const std::filesystem::path& path) {
  Sound s;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.string().c_str(), SFM_READ, &info);
  if (!f) return s;
  s.rate = info.samplerate;
  s.channels = info.channels;
  s.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_float(f, s.samples.data(), info.frames);
  s.samples.resize(static_cast<std::size_t>(got * info.channels));
  s.decoded = got > 0;
  sf_close(f);
  return s;
}

}  // namespace assettest
