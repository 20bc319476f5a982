// The meter reads what the loudness standard's own test signals read, gates silence and quiet
// passages out, and finds DC, the part below 20 Hz and a jump at a loop's seam.
#include "loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace soundmeter;

namespace {

Signal sine(double hz, double amplitude, double seconds, int channels = 1, int rate = 48000) {
  Signal s;
  s.rate = rate;
  s.channels = channels;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  s.samples.resize(frames * channels);
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      s.samples[f * channels + c] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * f / rate));
  return s;
}

void append(Signal& to, const Signal& more) { to.samples.insert(to.samples.end(), more.samples.begin(), more.samples.end()); }

struct LoudnessCase {
  const char* name;
  double hz, amplitudeDb;
  int channels, rate;
  double expectedLufs;
};

// A full-scale 997 Hz sine in one channel reads -3.01 LUFS; both channels add their power.
// Against 1 kHz, the weighting's highpass takes 1.9 dB off 100 Hz and its shelf adds 3.3 dB
// at 10 kHz.
const LoudnessCase cases[] = {
    {"fullScaleMono48k", 997, 0, 1, 48000, -3.01},
    {"fullScaleMono44k", 997, 0, 1, 44100, -3.01},
    {"minus20Stereo", 997, -20, 2, 44100, -20.0},
    {"bassIsLowered", 100, -20, 1, 48000, -23.01 - 1.87},
    {"trebleIsLifted", 10000, -20, 1, 48000, -23.01 + 3.3},
};

TEST(Loudness, ReadsTheStandardsSines) {
  for (const LoudnessCase& c : cases) {
    const Signal s = sine(c.hz, fromDb(c.amplitudeDb), 3.0, c.channels, c.rate);
    EXPECT_NEAR(integratedLoudness(s), c.expectedLufs, 0.25) << c.name;
    EXPECT_NEAR(peakDb(s), c.amplitudeDb, 0.01) << c.name;
  }
}

TEST(Loudness, GatesSilenceAndQuietPassagesOut) {
  // Long enough that the few blocks which straddle the tone's end hardly count.
  const Signal tone = sine(997, fromDb(-20), 10.0);
  Signal withSilence = tone;
  append(withSilence, sine(997, 0, 10.0));
  EXPECT_NEAR(integratedLoudness(withSilence), integratedLoudness(tone), 0.1);
  // A passage 30 dB down falls under the relative gate; one 6 dB down is counted.
  Signal withQuiet = tone, withSofter = tone;
  append(withQuiet, sine(997, fromDb(-50), 10.0));
  append(withSofter, sine(997, fromDb(-26), 10.0));
  EXPECT_NEAR(integratedLoudness(withQuiet), integratedLoudness(tone), 0.1);
  EXPECT_LT(integratedLoudness(withSofter), integratedLoudness(tone) - 1.5);
  EXPECT_EQ(integratedLoudness(sine(997, 0, 1.0)), silentDb);
}

TEST(Loudness, MeasuresAShortSoundAsOneBlockWithSilenceAfterIt) {
  const Signal blip = sine(997, fromDb(-20), 0.1);
  // A tenth of a second of a -23 LUFS tone spread over 400 ms: a quarter of the power.
  EXPECT_NEAR(integratedLoudness(blip), -23.0 - 6.0, 0.3);
}

TEST(Loudness, FindsDcAndTheEnergyBelow20Hz) {
  Signal offset = sine(440, 0.5, 1.0, 2);
  for (std::size_t i = 1; i < offset.samples.size(); i += 2) offset.samples[i] -= 0.05f;
  EXPECT_NEAR(dcOffset(offset), -0.05, 1e-4);
  EXPECT_NEAR(dcOffset(sine(440, 0.5, 1.0)), 0.0, 1e-4);

  Signal thump = sine(440, 0.5, 2.0);
  const Signal sub = sine(8, 0.15, 2.0);
  for (std::size_t i = 0; i < thump.samples.size(); ++i) thump.samples[i] += sub.samples[i];
  EXPECT_NEAR(subsonic(thump).peak, 0.15, 0.02);
  EXPECT_GT(subsonic(thump).shareDb, -15.0);
  // A tone that starts at once leaves only a trace of its onset down there.
  EXPECT_LT(subsonic(sine(440, 0.5, 2.0)).peak, 0.01);
}

TEST(Loudness, SeesAJumpAtALoopsSeam) {
  // 441 Hz at 44.1 kHz: one second holds whole periods and joins itself smoothly.
  Signal whole = sine(441, 0.5, 1.0, 1, 44100);
  EXPECT_LT(loopSeam(whole).jumpRatio, 1.5);
  EXPECT_GT(loopSeam(whole).levelRatio, 0.95);
  Signal cut = sine(441, 0.5, 1.0 + 0.25 / 441, 1, 44100);  // ends a quarter period late
  EXPECT_GT(loopSeam(cut).jumpRatio, 5.0);
}

}  // namespace
