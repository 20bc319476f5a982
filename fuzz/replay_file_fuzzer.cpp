// A replay as any bytes at all: read as they come (the checksum turns nearly all away), and read
// again with the checksum made right, so that the fuzzer reaches the reader behind it. A replay
// the reader takes reads back the same once written again, and plays on a fresh headless app
// for a while without a crash: the game service plays replays that anyone may send.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LiveGame.h"
#include "platform/ByteWriter.h"
#include "platform/Crc32.h"
#include "replay/ReplayFile.h"
#include "app/ReplayPlayback.h"

namespace {

std::string sealed(const std::string& body) {
  platform::ByteWriter crc;
  crc.word32(platform::crc32(body));
  return body + crc.bytes();
}

// The frames a fuzz input may play: enough to start the game and take some input.
constexpr int kFramesPlayed = 240;

void play(const hexlume::Replay& replay) {
  platform::headless::HeadlessOptions options;
  options.profile = replay.device;
  // The largest screens would make every run allocate a large offscreen surface.
  options.renderPixelsPerUnit = 1;
  options.assetRoot = fuzzing::withoutAssets();
  platform::headless::HeadlessPlatform app(options);
  hexlume::ReplayPlayback playback(app.platform(), replay);
  for (int i = 0; i < kFramesPlayed && playback.step(); ++i) {
  }
}

void check(const std::string& bytes) {
  std::string problem;
  auto replay = hexlume::decodeReplay(bytes, problem);
  if (!replay) {
    if (problem.empty()) fuzzing::fail("a refusal without its reason");
    return;
  }
  const std::string again = hexlume::encodeReplay(*replay);
  auto back = hexlume::decodeReplay(again, problem);
  if (!back) fuzzing::fail("a replay written again is refused: " + problem);
  if (hexlume::encodeReplay(*back) != again) fuzzing::fail("a replay written again reads back otherwise");
  play(*replay);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::silenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check(input);
  if (size >= 4) check(sealed(input.substr(0, size - 4)));
  return 0;
}
