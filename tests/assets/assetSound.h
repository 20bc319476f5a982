#pragma once
// Decoding generated sounds for the asset tests, as the sound meter reads them.
#include <filesystem>
#include <optional>
#include <vector>

#include "signalfile.h"

namespace assettest {

struct Sound : soundmeter::Signal {
  bool decoded = false;
  double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
};

inline Sound decode(const std::filesystem::path& path) {
  Sound s;
  std::optional<soundmeter::Signal> signal = soundmeter::readSignal(path);
  if (!signal) return s;
  static_cast<soundmeter::Signal&>(s) = std::move(*signal);
  s.decoded = s.frames() > 0;
  return s;
}

}  // namespace assettest
