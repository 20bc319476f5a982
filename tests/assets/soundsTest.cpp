// Every sound decodes, is heard, fits the moment it is played for, and the loops are seamless.
#include "assetImage.h"
#include "assetSound.h"

#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace assettest;

namespace {

struct SoundCase {
  const char* name;
  double minSeconds, maxSeconds;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

// The lengths follow the uses: the tap tone and the one-second tick must be over before the
// next one comes; the score count's bing repeats quickly; the voice and fanfares may ring.
const SoundCase effects[] = {
    {"powerup_timebonus03", 0.05, 0.5}, {"touchcube02a", 0.2, 2.0},  {"steinaufbau02", 0.3, 2.5},
    {"clearboard02", 0.3, 2.5},         {"gameover_02a", 0.5, 4.0},  {"menuchange03a", 0.15, 1.5},
    {"lumton_01", 0.15, 1.2},           {"lumton_02", 0.15, 1.2},    {"lumton_03", 0.15, 1.2},
    {"lumton_04", 0.15, 1.2},           {"lumton_05", 0.15, 1.2},    {"lumton_06", 0.15, 1.2},
    {"lumton_07", 0.15, 1.2},           {"lumton_08", 0.15, 1.2},    {"malhit06", 0.1, 0.8},
    {"malhit06a", 0.1, 0.8},            {"versus_win03", 0.8, 4.0},  {"pupBomb", 0.2, 2.0},
    {"pupDouble", 0.2, 2.0},            {"pupSlow", 0.2, 2.0},       {"pupTime", 0.2, 2.0},
    {"pupOneup", 0.2, 2.0},             {"femVoiceTAP", 0.1, 1.0},   {"powerup_doublebonus20d", 0.03, 0.3},
    {"powerup_bomb01a", 0.3, 2.5},      {"powerup_slowdown01", 0.3, 2.5}, {"powerup_slowdown01r", 0.3, 2.5},
    {"powerup_timebonus01a", 0.3, 2.0}, {"powerup_1up01b", 0.2, 1.5},
};

struct Level {
  double peak = 0, rms = 0;
};
Level level(const Sound& s) {
  Level l;
  double sum = 0;
  for (float v : s.samples) {
    l.peak = std::max(l.peak, static_cast<double>(std::abs(v)));
    sum += static_cast<double>(v) * v;
  }
  l.rms = s.samples.empty() ? 0 : std::sqrt(sum / s.samples.size());
  return l;
}

class AssetSounds : public testing::TestWithParam<SoundCase> {};

TEST_P(AssetSounds, DecodeInBothFamiliesAudibleUnclippedAndOfTheirLength) {
  const SoundCase& c = GetParam();
  for (const std::string& file : {std::string("snd/") + c.name + ".caf", std::string("aSnd/") + c.name + ".wav"}) {
    const Sound s = decode(assetPath(file));
    ASSERT_TRUE(s.decoded) << file;
    EXPECT_GE(s.seconds(), c.minSeconds) << file;
    EXPECT_LE(s.seconds(), c.maxSeconds) << file;
    const Level l = level(s);
    EXPECT_GT(l.peak, 0.2) << file << " is (nearly) silent";
    EXPECT_GT(l.rms, 0.02) << file << " is (nearly) silent";
    EXPECT_LT(l.peak, 0.999) << file << " clips";
  }
}

TEST_P(AssetSounds, EndWithoutAClick) {
  const Sound s = decode(assetPath(std::string("aSnd/") + GetParam().name + ".wav"));
  ASSERT_TRUE(s.decoded);
  for (int c = 0; c < s.channels; ++c) {
    EXPECT_LT(std::abs(s.samples[c]), 0.02) << "starts with a jump";
    EXPECT_LT(std::abs(s.samples[s.samples.size() - s.channels + c]), 0.02) << "stops with a jump";
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, AssetSounds, testing::ValuesIn(effects),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The pitch of a tone's first 100 ms, by autocorrelation over 200 to 2000 Hz. Every whole
// number of periods correlates about as well as one, and one of them may fall closer to a
// whole number of samples: the shortest lag that comes near the best is the period.
double pitchOf(const Sound& s) {
  const std::size_t from = s.rate / 100, n = s.rate / 10;
  std::vector<double> scores;
  const int shortest = s.rate / 2000;
  for (int lag = shortest; lag <= s.rate / 200; ++lag) {
    double score = 0;
    for (std::size_t i = from; i < from + n; ++i) score += s.samples[i * s.channels] * s.samples[(i + lag) * s.channels];
    scores.push_back(score);
  }
  const double best = *std::max_element(scores.begin(), scores.end());
  std::size_t k = 0;
  while (scores[k] < 0.9 * best) ++k;
  // The top of that first peak.
  while (k + 1 < scores.size() && scores[k + 1] > scores[k]) ++k;
  return static_cast<double>(s.rate) / (shortest + static_cast<int>(k));
}

TEST(AssetTapTones, FormOneRisingScale) {
  // Every step is a whole tone or larger and no larger than a minor third: one pentatonic run.
  double previous = 0;
  for (int i = 1; i <= 8; ++i) {
    const Sound s = decode(assetPath("aSnd/lumton_0" + std::to_string(i) + ".wav"));
    ASSERT_TRUE(s.decoded);
    const double hz = pitchOf(s);
    if (previous > 0) {
      const double semitones = 12 * std::log2(hz / previous);
      EXPECT_GT(semitones, 1.5) << "tone " << i;
      EXPECT_LT(semitones, 3.5) << "tone " << i;
    }
    previous = hz;
  }
}

struct LoopCase {
  const char* file;
  double minSeconds;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.file; }

class AssetLoops : public testing::TestWithParam<LoopCase> {};

TEST_P(AssetLoops, AreLongAudibleAndUnclipped) {
  const Sound s = decode(assetPath(GetParam().file));
  ASSERT_TRUE(s.decoded);
  EXPECT_GE(s.seconds(), GetParam().minSeconds);
  const Level l = level(s);
  EXPECT_GT(l.rms, 0.03);
  EXPECT_LT(l.peak, 1.0);
}

TEST_P(AssetLoops, JoinWithoutAJumpAtTheSeam) {
  // The step from the last sample to the first must look like the steps just before and
  // after it: a larger one is heard as a click on every pass of the loop.
  const Sound s = decode(assetPath(GetParam().file));
  ASSERT_TRUE(s.decoded);
  ASSERT_GT(s.frames(), 4 * 64u);
  for (int c = 0; c < s.channels; ++c) {
    const soundmeter::ChannelSeam seam = soundmeter::channelSeam(s, static_cast<std::size_t>(c));
    EXPECT_LE(seam.jump, 2.5 * seam.localStep + 1e-4) << GetParam().file << " channel " << c;
    // The sound on either side of the seam has the same loudness: nothing fades out or in.
    EXPECT_GT(seam.levelRatio, 0.4) << GetParam().file;
  }
}

INSTANTIATE_TEST_SUITE_P(Music, AssetLoops,
                         testing::Values(LoopCase{"snd/FILE01111.mp3", 60}, LoopCase{"aSnd/FILE01111.mp3", 60},
                                         LoopCase{"snd/atmoloop01.caf", 20}, LoopCase{"aSnd/atmoloop01.wav", 20}),
                         [](const auto& testCase) {
                           std::string n = testCase.param.file;
                           for (char& ch : n) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

}  // namespace
