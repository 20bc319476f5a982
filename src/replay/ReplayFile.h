#pragma once
// A replay as a file: "HXRP", the format's version, the game and its frames, and a CRC-32 of
// everything before it. The reader is strict and bounded: a file that is damaged, cut short,
// too large, of another format version or with a value out of range is refused as a whole,
// with the reason.
#include <optional>
#include <string>
#include <string_view>

#include "replay/Replay.h"

namespace hexlume {

// Far above a long game (a five-minute game in the window takes some 20 KB).
constexpr std::size_t kLargestReplay = 4 * 1024 * 1024;
constexpr const char* kReplayFileExtension = ".hxr";

std::string encodeReplay(const Replay& replay);
std::optional<Replay> decodeReplay(std::string_view bytes, std::string& problem);

// Reads and decodes a file no larger than kLargestReplay; the problem names what is wrong.
std::optional<Replay> readReplayFile(const std::string& path, std::string& problem);

}  // namespace hexlume
