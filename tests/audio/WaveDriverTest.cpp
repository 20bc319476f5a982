// Plays through a real OpenAL Soft output driver, the `wave` one, which writes what would be
// heard to a file. It paces itself on the wall clock, so it stays out of the suite: it runs
// from scripts/check-wave-audio.sh, which sets the driver up and names the file.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/ToneFiles.h"
#include "platform/sdl/OpenALAudio.h"

namespace {

using namespace platform;

TEST(AudioWaveDriver, DISABLED_WritesAnAudibleTone) {
  const char* output = std::getenv("HEXLUME_WAVE_FILE");
  ASSERT_NE(output, nullptr) << "run it from scripts/check-wave-audio.sh";
  hexlume::test::ToneFolder folder;
  {
    OpenALAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    SoundHandle tone = audio.loadSound(folder.write("tone", {.frames = 44100 / 2}));
    ASSERT_EQ(audio.play(tone, {.fromChannel = 6}), 6);
    auto start = std::chrono::steady_clock::now();
    double ms = 0;
    while (audio.isChannelActive(6) && ms < 5000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      audio.update(ms);
    }
    EXPECT_FALSE(audio.isChannelActive(6)) << "the tone did not end within 5 s";
  }  // closing the device finishes the file

  SF_INFO info{};
  SNDFILE* file = sf_open(output, SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(4096 * info.channels);
  float peak = 0;
  sf_count_t frames = 0;
  while (sf_count_t got = sf_readf_float(file, samples.data(), 4096)) {
    frames += got;
    for (sf_count_t i = 0; i < got * info.channels; ++i) peak = std::max(peak, std::abs(samples[i]));
  }
  sf_close(file);
  EXPECT_GE(frames, info.samplerate / 2) << "the file holds less than the tone";
  EXPECT_GT(peak, 0.1f) << "the file is silent";
}

}  // namespace
