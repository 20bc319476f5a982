#pragma once
// The last game a test played, as a player's next start finds it: read back from the file the
// game keeps of it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "replay/ReplayFile.h"
#include "replay/ReplayRecorder.h"

inline std::optional<hexlume::Replay> lastGameOf(hexlume::ReplayRecorder& replays) {
  const auto file = replays.archive().lastGameFile();
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string problem;
  auto replay = hexlume::decodeReplay(bytes, problem);
  EXPECT_TRUE(replay) << "the last game's file does not read back: " << problem;
  return replay;
}
