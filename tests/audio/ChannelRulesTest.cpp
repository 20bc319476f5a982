// The channel rules, run against both backends: the recording double the game's tests rely
// on, and the real OpenAL mixer (on OpenAL Soft's null driver, opened at once and opened in
// the background), so the two cannot disagree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "audio/ToneFiles.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/OpenALAudio.h"

namespace {

using namespace platform;
using hexlume::test::countLines;
using hexlume::test::Tone;
using hexlume::test::ToneFolder;

struct Recording {
  static std::unique_ptr<AudioChannels> make() { return std::make_unique<RecordingAudio>(); }
};

struct OpenAL {
  static std::unique_ptr<AudioChannels> make() {
    // ctest sets the null driver already; this keeps a run of the bare binary off the speakers.
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto audio = std::make_unique<OpenALAudio>();
    EXPECT_TRUE(audio->hasDevice()) << "OpenAL Soft's null driver did not open";
    return audio;
  }
};

template <class Backend>
class AudioChannelRules : public testing::Test {
 protected:
  AudioChannelRules() : backend(Backend::make()) {
    // Ten seconds: nothing ends by itself while a test runs, whatever the real clock does.
    longSound = backend->loadSound(tones.write("long", {.frames = 80000, .sampleRate = 8000}));
    music = backend->loadStream(tones.write("music", {.frames = 80000, .sampleRate = 8000}));
    backend->update(0);
  }

  ToneFolder tones;
  std::unique_ptr<AudioChannels> backend;
  SoundHandle longSound;
  SoundHandle music;
};

// As the game opens it: the device comes up on a worker thread while the sounds are loaded,
// and the first call that needs it waits.
struct OpenALOpenedInBackground {
  static std::unique_ptr<AudioChannels> make() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return OpenALAudio::openInBackground();
  }
};

using Backends = testing::Types<Recording, OpenAL, OpenALOpenedInBackground>;
TYPED_TEST_SUITE(AudioChannelRules, Backends);

TYPED_TEST(AudioChannelRules, EffectsTakeTheLowestFreeChannelFromTheGivenOne) {
  auto& audio = *this->backend;
  std::vector<int> used;
  for (int i = 0; i < 3; ++i) used.push_back(audio.play(this->longSound, {.fromChannel = 6}));
  EXPECT_EQ(used, (std::vector<int>{6, 7, 8}));
  for (int ch = 1; ch <= 5; ++ch) EXPECT_FALSE(audio.isChannelActive(ch)) << ch;

  audio.stop(7);
  EXPECT_EQ(audio.play(this->longSound, {.fromChannel = 6}), 7);
  EXPECT_EQ(audio.play(this->longSound, {.fromChannel = 6}), 9);
  EXPECT_EQ(audio.findFreeChannel(6), 10);
}

TYPED_TEST(AudioChannelRules, WhenEveryChannelIsTakenTheEffectIsNotHeard) {
  auto& audio = *this->backend;
  for (int ch = 6; ch <= Audio::channelCount; ++ch)
    ASSERT_EQ(audio.play(this->longSound, {.fromChannel = 6}), ch);
  EXPECT_EQ(audio.findFreeChannel(6), 0);
  EXPECT_EQ(audio.play(this->longSound, {.fromChannel = 6}), 0);
  EXPECT_EQ(audio.findFreeChannel(1), 1);
}

TYPED_TEST(AudioChannelRules, ANamedChannelStopsWhatPlayedThere) {
  auto& audio = *this->backend;
  std::vector<bool> completions;
  audio.play(this->longSound,
             {.channel = 3, .onComplete = [&](bool completed) { completions.push_back(completed); }});
  SoundHandle second = audio.loadSound(this->tones.write("second", {.frames = 80000}));
  EXPECT_EQ(audio.play(second, {.channel = 3}), 3);
  EXPECT_EQ(audio.channel(3).sound, second);
  // The cut-off sound hears of it on the next frame, not inside play().
  EXPECT_TRUE(completions.empty());
  audio.update(16);
  EXPECT_EQ(completions, std::vector<bool>{false});
  EXPECT_TRUE(audio.isPlaying(3));
}

TYPED_TEST(AudioChannelRules, ANullSoundLeavesTheNamedChannelAlone) {
  auto& audio = *this->backend;
  audio.play(this->longSound, {.channel = 3});
  EXPECT_EQ(audio.play(nullptr, {.channel = 3}), 0);
  EXPECT_EQ(audio.channel(3).sound, this->longSound);
}

TYPED_TEST(AudioChannelRules, StopOfChannelZeroStopsEveryChannel) {
  auto& audio = *this->backend;
  int completions = 0;
  for (int i = 0; i < 4; ++i)
    audio.play(this->longSound, {.onComplete = [&](bool completed) { completions += !completed; }});
  audio.play(this->music, {.channel = 1, .loops = -1});
  audio.stop(0);
  for (int ch = 1; ch <= Audio::channelCount; ++ch) EXPECT_FALSE(audio.isChannelActive(ch)) << ch;
  audio.update(16);
  EXPECT_EQ(completions, 4);
}

// The steps of a real frame loop included: 60 steps of 1000/60 ms do not add up to exactly
// 1000, and the fade must still end on the 60th frame.
TYPED_TEST(AudioChannelRules, FadesReachTheirVolumeOnTime) {
  auto& audio = *this->backend;
  for (double step : {1000.0 / 60, 10.0, 250.0, 1000.0}) {
    double start = audio.nowMs();
    audio.play(this->music, {.channel = 1, .loops = -1});
    audio.setVolume(1, 0);
    audio.fadeTo(1, 0.9, 1000);
    double now = start;
    int frames = static_cast<int>(std::lround(1000 / step));
    for (int frame = 1; frame < frames; ++frame) {
      now += step;
      audio.update(now);
      ASSERT_LT(audio.getVolume(1), 0.9) << "step " << step << " frame " << frame;
      ASSERT_NEAR(audio.getVolume(1), 0.9 * (now - start) / 1000, 1e-9) << "step " << step;
    }
    audio.update(now + step);
    EXPECT_DOUBLE_EQ(audio.getVolume(1), 0.9) << "step " << step;
    audio.update(now + 5 * step);
    EXPECT_DOUBLE_EQ(audio.getVolume(1), 0.9) << "the fade is over, step " << step;
    EXPECT_TRUE(audio.isPlaying(1));
  }
}

TYPED_TEST(AudioChannelRules, AFadeToSilenceKeepsTheSoundRunning) {
  auto& audio = *this->backend;
  audio.play(this->music, {.channel = 2, .loops = -1});
  audio.fadeTo(2, 0, 500);
  audio.update(500);
  EXPECT_EQ(audio.getVolume(2), 0);
  EXPECT_TRUE(audio.isPlaying(2));
}

TYPED_TEST(AudioChannelRules, AFadeWaitsWhileAudioIsPaused) {
  auto& audio = *this->backend;
  audio.play(this->music, {.channel = 1, .loops = -1});
  audio.setVolume(1, 0);
  audio.fadeTo(1, 1, 1000);
  audio.update(250);
  audio.pause();
  audio.update(1250);
  EXPECT_DOUBLE_EQ(audio.getVolume(1), 0.25);
  audio.resume();
  audio.update(1500);
  EXPECT_DOUBLE_EQ(audio.getVolume(1), 0.5);
  audio.update(2000);
  EXPECT_DOUBLE_EQ(audio.getVolume(1), 1);
}

TYPED_TEST(AudioChannelRules, VolumeBelongsToTheChannelAndSetVolumeEndsAFade) {
  auto& audio = *this->backend;
  audio.setVolume(2, 0.3);
  audio.play(this->music, {.channel = 2, .loops = -1});
  EXPECT_DOUBLE_EQ(audio.getVolume(2), 0.3);
  audio.fadeTo(2, 1, 1000);
  audio.update(500);
  audio.setVolume(2, 0.2);
  audio.update(1500);
  EXPECT_DOUBLE_EQ(audio.getVolume(2), 0.2);
  audio.setVolume(2, 7);
  EXPECT_DOUBLE_EQ(audio.getVolume(2), 1) << "volumes stop at 1";
}

TYPED_TEST(AudioChannelRules, PauseAndResumeReachEveryPlayingChannel) {
  auto& audio = *this->backend;
  audio.play(this->music, {.channel = 1, .loops = -1});
  audio.play(this->longSound, {.fromChannel = 6});
  audio.pause();
  for (int ch : {1, 6}) {
    EXPECT_FALSE(audio.isPlaying(ch)) << ch;
    EXPECT_TRUE(audio.isChannelActive(ch)) << ch;
  }
  EXPECT_EQ(audio.findFreeChannel(6), 7) << "a paused channel is not free";
  audio.update(100);
  audio.resume();
  EXPECT_TRUE(audio.isPlaying(1));
  EXPECT_TRUE(audio.isPlaying(6));
}

TYPED_TEST(AudioChannelRules, PitchBelongsToTheChannelAndMustBePositive) {
  auto& audio = *this->backend;
  audio.setPitch(1, 0.6);
  audio.play(this->music, {.channel = 1, .loops = -1});
  EXPECT_DOUBLE_EQ(audio.getPitch(1), 0.6);
  EXPECT_DOUBLE_EQ(audio.getPitch(2), 1);
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    testing::internal::CaptureStdout();
    audio.setPitch(1, bad);
    EXPECT_EQ(countLines(testing::internal::GetCapturedStdout()), 1) << bad;
    EXPECT_DOUBLE_EQ(audio.getPitch(1), 0.6) << bad;
  }
}

TYPED_TEST(AudioChannelRules, BadChannelNumbersAreRefusedWithALine) {
  auto& audio = *this->backend;
  testing::internal::CaptureStdout();
  EXPECT_EQ(audio.play(this->longSound, {.channel = 33}), 0);
  EXPECT_EQ(audio.play(this->longSound, {.channel = -1}), 0);
  EXPECT_EQ(audio.play(this->longSound, {.loops = -2}), 0);
  audio.stop(40);
  audio.setVolume(99, 0.5);
  audio.fadeTo(-3, 0.5, 100);
  audio.seek(33, 0);
  audio.setPitch(33, 1);
  EXPECT_EQ(countLines(testing::internal::GetCapturedStdout()), 8);
  EXPECT_FALSE(audio.isPlaying(33));
  EXPECT_EQ(audio.getVolume(99), 1);
}

TYPED_TEST(AudioChannelRules, BadFilesStaySilentWithOneLineEach) {
  auto& audio = *this->backend;
  ToneFolder& folder = this->tones;
  const std::vector<std::filesystem::path> bad = {
      folder.missing("absent.wav"),
      folder.writeText("notes.wav", "this is not a sound"),
      folder.writeText("empty.caf", ""),
      folder.write("fourChannels", {.channels = 4}),
      folder.missing(""),
  };
  for (const auto& path : bad) {
    for (bool stream : {false, true}) {
      testing::internal::CaptureStdout();
      SoundHandle sound = stream ? audio.loadStream(path) : audio.loadSound(path);
      std::string console = testing::internal::GetCapturedStdout();
      EXPECT_EQ(sound, nullptr) << path;
      EXPECT_EQ(countLines(console), 1) << path << ": " << console;
      EXPECT_NE(console.find(path.string()), std::string::npos) << console;
      EXPECT_EQ(audio.play(sound, {.channel = 4}), 0);
    }
  }
  audio.update(16);
  EXPECT_FALSE(audio.isChannelActive(4));
}

TYPED_TEST(AudioChannelRules, EffectsStartedInOneFrameShareItsHeadroom) {
  auto& audio = *this->backend;
  // The music starting in the same frame neither counts nor gives up any of its volume.
  audio.play(this->music, {.channel = 1, .loops = -1});
  std::vector<int> combo;
  for (int i = 0; i < 5; ++i) combo.push_back(audio.play(this->longSound, {.fromChannel = 6}));
  const double share = AudioChannels::sharedStartGain(5);
  EXPECT_NEAR(share, std::pow(5.0, -0.75), 1e-12);
  for (int ch : combo) EXPECT_DOUBLE_EQ(audio.channel(ch).startShare, share) << ch;
  EXPECT_EQ(audio.channel(1).startShare, 1);

  // A channel stopped and replayed within the frame counts once; a stopped one not at all.
  audio.stop(combo[4]);
  audio.play(this->longSound, {.channel = combo[3]});
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(audio.channel(combo[i]).startShare, AudioChannels::sharedStartGain(4));

  // The next frame's tap starts alone at its full volume; the combo keeps the gain it began with.
  audio.update(16);
  const int next = audio.play(this->longSound, {.fromChannel = 6});
  EXPECT_EQ(audio.channel(next).startShare, 1);
  EXPECT_DOUBLE_EQ(audio.channel(combo[0]).startShare, AudioChannels::sharedStartGain(4));
}

}  // namespace
