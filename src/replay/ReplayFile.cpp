/*
 * Turns a Replay into one block of bytes and back. Fields carry no tags, so each write function
 * and its read counterpart must handle the same fields in the same order, and a change to one
 * needs the other. Decoding goes from the outside in: size, magic, checksum and format come first,
 * then the fields with their ranges, and last the frame count of the tape against the stored
 * result. A refusal leaves its reason in problem and returns no replay, so callers never get a
 * half-filled one.
 */
#include "replay/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Crc32.h"
#include "platform/InputTape.h"

namespace hexlume {

namespace {

constexpr std::string_view kMagic = "HXRP";
// The first format. A new one gets the next number; a reader refuses numbers it does not know.
constexpr std::uint64_t kFormatVersion = 1;
constexpr std::size_t kShortText = 64;
constexpr std::size_t kMostColours = 16;
constexpr long long kLatestTicks = 1LL << 53;  // the clock stays exact in a double
constexpr long long kHighestScore = 1LL << 53;

// Both limits count as inside; NaN and the infinities are refused.
bool inRange(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

void writeDevice(platform::ByteWriter& out, const Replay& r) {
  out.text(r.device.name);
  out.text(r.device.platformName);
  out.text(r.device.model);
  out.real(r.device.visibleWidth);
  out.real(r.device.visibleHeight);
  out.real(r.device.pixelsPerUnit);
  out.real(r.renderPixelsPerUnit);
}

bool readDevice(platform::ByteReader& in, Replay& r, std::string& problem) {
  r.device.name = in.text(kShortText);
  r.device.platformName = in.text(kShortText);
  r.device.model = in.text(kShortText);
  r.device.visibleWidth = in.real();
  r.device.visibleHeight = in.real();
  r.device.pixelsPerUnit = in.real();
  r.renderPixelsPerUnit = in.real();
  // The comma operator sets the message first and then yields false, the value returned. The reads
  // above are judged together here, before their values are used.
  if (!in.ok()) return problem = "the device is cut short", false;
  if (!inRange(r.device.visibleWidth, 100, 10000) || !inRange(r.device.visibleHeight, 100, 10000) ||
      !inRange(r.device.pixelsPerUnit, 0.1, 16) || !inRange(r.renderPixelsPerUnit, 0.1, 16))
    return problem = "the device's screen is out of range", false;
  return true;
}

void writeSettings(platform::ByteWriter& out, const Replay& r) {
  out.varint(r.palette.size());
  for (const Rgb& c : r.palette)
    for (int channel : c) out.byte(static_cast<std::uint8_t>(std::clamp(channel, 0, 255)));
  // One bit per switch: marks and sound on with music off give 1 + 4 = 5.
  out.byte(static_cast<std::uint8_t>((r.shapeMarks ? 1 : 0) | (r.musicOn ? 2 : 0) | (r.soundOn ? 4 : 0)));
  out.varint(static_cast<std::uint64_t>(std::max(r.difficulty, 0)));
  out.text(r.playerName);
}

bool readSettings(platform::ByteReader& in, Replay& r, std::string& problem) {
  const std::uint64_t colours = in.varint(kMostColours);
  // Tested before the resize, so a count that failed to read never sizes the palette. A replay
  // without colours is refused too.
  if (!in.ok() || colours == 0) return problem = "the palette is out of range", false;
  r.palette.resize(static_cast<std::size_t>(colours));
  for (Rgb& c : r.palette)
    for (int& channel : c) channel = in.byte();
  const std::uint8_t flags = in.byte();
  r.shapeMarks = flags & 1, r.musicOn = flags & 2, r.soundOn = flags & 4;
  r.difficulty = static_cast<int>(in.varint(10));
  r.playerName = in.text(kShortText);
  // The writer sets only the lowest three bits, so flags of 8 or more cannot come from it.
  if (!in.ok() || flags > 7 || r.difficulty < 1) return problem = "the settings are out of range", false;
  return true;
}

void writeResult(platform::ByteWriter& out, const GameResult& g) {
  out.signedVarint(g.score);
  // Negative values are raised to 0 before the cast: -1 would otherwise become 2^64 - 1. The score
  // above is written signed and keeps its sign.
  out.varint(static_cast<std::uint64_t>(std::max(g.level, 0)));
  out.varint(static_cast<std::uint64_t>(std::max(g.frames, 0L)));
  out.word32(g.finalBoard);
}

bool readResult(platform::ByteReader& in, GameResult& g, std::string& problem) {
  g.score = in.signedVarint(kHighestScore);
  g.level = static_cast<int>(in.varint(1'000'000));
  g.frames = static_cast<long>(in.varint(platform::TapeLimits::kMaxFrames));
  g.finalBoard = in.word32();
  // A game counts the frame it started in, so even the shortest has one frame.
  if (!in.ok() || g.frames < 1) return problem = "the result is out of range", false;
  return true;
}

}  // namespace

std::string encodeReplay(const Replay& r) {
  platform::ByteWriter out;
  out.raw(kMagic);
  out.varint(kFormatVersion);
  out.text(r.gameVersion);
  out.byte(static_cast<std::uint8_t>(r.mode));
  writeDevice(out, r);
  writeSettings(out, r);
  out.word32(r.seed);
  out.varint(static_cast<std::uint64_t>(std::clamp(r.lastTargetColour, 0, 255)));
  out.varint(static_cast<std::uint64_t>(std::max(r.startTicks, 0LL)));
  out.byte(static_cast<std::uint8_t>(r.startPhase));
  writeResult(out, r.result);
  out.text(r.tape);
  // The checksum covers everything written so far, magic included. It is computed before its own
  // four bytes are appended, so it must stay the last write.
  out.word32(platform::crc32(out.bytes()));
  return out.take();
}

std::optional<Replay> decodeReplay(std::string_view bytes, std::string& problem) {
  if (bytes.size() > kLargestReplay) return problem = "the file is larger than any replay", std::nullopt;
  // At least 8 bytes, four of magic and four of checksum, which also keeps the subtraction below
  // from wrapping around. Of a 100-byte file, 96 are body and 4 are trailer.
  if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic)
    return problem = "not a replay", std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  platform::ByteReader trailer(bytes.substr(bytes.size() - 4));
  // Compared before any field is read, so a damaged file is reported as damaged and not as an odd
  // format or mode.
  if (trailer.word32() != platform::crc32(body)) return problem = "the file is damaged (its checksum differs)", std::nullopt;

  platform::ByteReader in(body.substr(kMagic.size()));
  const std::uint64_t format = in.varint();
  if (!in.ok() || format != kFormatVersion)
    return problem = "a replay of format " + std::to_string(format) + ", this game reads format " +
                     std::to_string(kFormatVersion), std::nullopt;
  Replay r;
  r.gameVersion = in.text(kShortText);
  const std::uint8_t mode = in.byte();
  // Checked before the cast to the enum: versus is 2, so 3 is refused. A mode added after versus
  // must move this bound.
  if (!in.ok() || mode > static_cast<std::uint8_t>(GameMode::versus)) return problem = "an unknown mode", std::nullopt;
  r.mode = static_cast<GameMode>(mode);
  if (!readDevice(in, r, problem) || !readSettings(in, r, problem)) return std::nullopt;
  r.seed = in.word32();
  r.lastTargetColour = static_cast<int>(in.varint(255));
  r.startTicks = static_cast<long long>(in.varint(kLatestTicks));
  const std::uint8_t phase = in.byte();
  if (!in.ok() || phase > static_cast<std::uint8_t>(platform::FramePhase::enterFrame))
    return problem = "the start is out of range", std::nullopt;
  r.startPhase = static_cast<platform::FramePhase>(phase);
  if (!readResult(in, r.result, problem)) return std::nullopt;
  r.tape = in.text(kLargestReplay);
  // The tape is the last field, so bytes left over in the body mean the layout does not match.
  if (!in.ok() || !in.atEnd()) return problem = "the frames are cut short or followed by more", std::nullopt;
  std::string tapeProblem;
  const long frames = platform::countTapeFrames(r.tape, r.startTicks, tapeProblem);
  if (frames < 0) return problem = "the frames are damaged: " + tapeProblem, std::nullopt;
  // The tape is counted afresh and must agree with the result: 600 frames against a stored 599 is
  // refused.
  if (frames != r.result.frames)
    return problem = "the file holds " + std::to_string(frames) + " frames, its result " +
                     std::to_string(r.result.frames), std::nullopt;
  return r;
}

std::optional<Replay> readReplayFile(const std::string& path, std::string& problem) {
  std::error_code ec;
  // A FIFO or a device would block or never end: only a plain file of a replay's size is read.
  if (!std::filesystem::is_regular_file(path, ec)) return problem = "no such replay file", std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return problem = "the file cannot be read", std::nullopt;
  // Tested before the buffer is allocated, so an oversized file costs no memory. decodeReplay
  // tests again because it also accepts bytes that did not come through here.
  if (size > kLargestReplay) return problem = "the file is larger than any replay", std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // Fails as well when the file has shrunk since its size was taken, as fewer bytes arrive than
  // were asked for.
  if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return problem = "the file cannot be read", std::nullopt;
  return decodeReplay(bytes, problem);
}

}  // namespace hexlume
