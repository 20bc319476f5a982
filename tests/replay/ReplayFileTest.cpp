// The replay file: what it holds comes back whole, and whatever is not a whole replay of this
// format is refused with its reason, by the reader and by the command line (one line, status
// 2); a replay whose recorded result its game does not reach ends with status 3.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "common/GameProcess.h"

#include "platform/ByteWriter.h"
#include "platform/Crc32.h"
#include "platform/InputTape.h"
#include "replay/ReplayFixture.h"

using hexlume::GameMode;
using hexlume::Replay;

namespace {

// One short Arcade game, recorded once for every case here.
const Replay& recorded() {
  static const Replay replay = [] {
    RecordedGame g("iphone", GameMode::arcade, 4);
    g.play(3000);
    g.leave();
    g.app.advance(100);
    return *g.lastReplay();
  }();
  return replay;
}

std::string bytesOf(const Replay& r) { return hexlume::encodeReplay(r); }

// The bytes with the checksum made right again, so that the reader looks past it.
std::string resealed(std::string bytes) {
  bytes.resize(bytes.size() - 4);
  platform::ByteWriter crc;
  crc.word32(platform::crc32(bytes));
  return bytes + crc.bytes();
}

using Outcome = GameOutcome;

Outcome runReplay(const std::string& bytes) {
  static int runs = 0;
  const std::string file =
      testing::TempDir() + "hexlume-replay-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".hxr";
  std::ofstream(file, std::ios::binary) << bytes;
  Outcome r = runGame("--headless --replay " + file);
  std::remove(file.c_str());
  return r;
}

int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(ReplayFile, WhatIsWrittenReadsBackWhole) {
  const Replay& r = recorded();
  std::string problem;
  auto back = hexlume::decodeReplay(bytesOf(r), problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(back->gameVersion, HEXLUME_VERSION);
  EXPECT_EQ(back->mode, r.mode);
  EXPECT_EQ(back->device.name, "iphone");
  EXPECT_EQ(back->device.visibleWidth, r.device.visibleWidth);
  EXPECT_EQ(back->renderPixelsPerUnit, r.renderPixelsPerUnit);
  EXPECT_EQ(back->palette, r.palette);
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->startTicks, r.startTicks);
  EXPECT_EQ(back->startPhase, r.startPhase);
  EXPECT_EQ(back->tape, r.tape);
  EXPECT_EQ(back->result, r.result);
  EXPECT_EQ(bytesOf(*back), bytesOf(r));
}

TEST(ReplayFile, ADamagedCutOversizedOrForeignFileIsRefusedWithItsReason) {
  const std::string good = bytesOf(recorded());
  Replay otherFormat = recorded();
  std::string versionTwo = good;
  versionTwo[4] = 2;  // the format's version follows the magic
  Replay tooManyFrames = recorded();
  platform::ByteWriter endless;  // two quiet runs, each within the limit, longer than it together
  for (int i = 0; i < 2; ++i) endless.varint((static_cast<std::uint64_t>(platform::TapeLimits::kMaxFrames) - 5) << 2);
  tooManyFrames.tape = endless.take();
  Replay wrongCount = recorded();
  wrongCount.result.frames += 1;
  Replay backwards = recorded();
  platform::ByteWriter goesBack;  // the first frame, then one a tick before it
  goesBack.varint(0 << 2 | 1);
  goesBack.varint(1 << 2 | 1);
  backwards.tape = goesBack.take();
  backwards.result.frames = 2;
  Replay badText = recorded();
  platform::ByteWriter typed;  // the first frame, with one typed byte that is no UTF-8
  typed.varint(0 << 2 | 2);
  typed.varint(1);
  typed.byte(8);
  typed.text("\xff");
  badText.tape = typed.take();
  badText.result.frames = 1;
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x40;

  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a replay"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'), "not a replay"},
      {"a record file", "playerName\nPLAYER,PLAYER\n", "not a replay"},
      {"one byte flipped", flipped, "damaged"},
      {"cut to its half", good.substr(0, good.size() / 2), "damaged"},
      {"cut by its last byte", good.substr(0, good.size() - 1), "damaged"},
      {"larger than any replay", good + std::string(hexlume::kLargestReplay, '\0'), "larger than any replay"},
      {"another format", resealed(versionTwo), "format 2"},
      {"more frames than a game lasts", bytesOf(tooManyFrames), "more frames"},
      {"a result of other frames", bytesOf(wrongCount), "frames"},
      {"a clock that goes back", bytesOf(backwards), "goes back"},
      {"typed bytes that are no UTF-8", bytesOf(badText), "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    EXPECT_FALSE(hexlume::decodeReplay(c.bytes, problem));
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    Outcome run = runReplay(c.bytes);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
  }
}

TEST(ReplayFile, TheCommandLinePlaysItToItsResultOrSaysItDiffers) {
  const Replay& r = recorded();
  Outcome good = runReplay(bytesOf(r));
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "{\"mode\":\"arcade\",\"score\":" + std::to_string(r.result.score) +
                          ",\"level\":1,\"frames\":" + std::to_string(r.result.frames) + "}\n");

  Replay raised = r;
  raised.result.score += 1;  // a score made better by hand
  Outcome differs = runReplay(bytesOf(raised));
  EXPECT_EQ(differs.status, 3);
  EXPECT_EQ(differs.out, "");
  EXPECT_EQ(lines(differs.err), 1) << differs.err;
  EXPECT_NE(differs.err.find("did not come to its recorded result"), std::string::npos);
}

}  // namespace
