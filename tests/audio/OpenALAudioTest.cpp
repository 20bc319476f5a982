// The OpenAL mixer itself: decoding of every format the game ships, streams refilled and
// looped by update(), and what actually comes out, heard through a loopback device that
// mixes only when the test asks (no sound card, no wall clock); and the real device's sleep
// while nothing is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "audio/OpenALAudioProbe.h"
#include "audio/ToneFiles.h"
#include "platform/sdl/OpenALAudio.h"

namespace {

using namespace platform;
using hexlume::test::countLines;
using hexlume::test::Format;
using hexlume::test::Tone;
using hexlume::test::ToneFolder;

constexpr int rate = 44100;
constexpr int chunkFrames = 441;  // 10 ms: the mixer is updated as often as a frame loop would

// Mixes `ms` of output in 10 ms chunks, calling update() after each like a frame loop, and
// gives the loudness (largest sample of both sides) of every 10 ms chunk.
class Listener {
 public:
  explicit Listener(OpenALAudio& audio) : audio_(audio) {}

  std::vector<int> listen(double ms) {
    std::vector<int> loudness;
    std::vector<std::int16_t> chunk(2 * chunkFrames);
    for (int i = 0; i < static_cast<int>(ms / 10); ++i) {
      audio_.renderLoopback(chunk.data(), chunkFrames);
      clock_ += 10;
      audio_.update(clock_);
      int peak = 0;
      for (std::int16_t s : chunk) peak = std::max(peak, std::abs(int(s)));
      loudness.push_back(peak);
    }
    return loudness;
  }

 private:
  OpenALAudio& audio_;
  double clock_ = 0;
};

constexpr int loud = 4000;   // a 0.5 sine comes out far above this
constexpr int quiet = 30;    // rounding noise of a silent mix stays below

bool allLoud(const std::vector<int>& loudness, size_t from, size_t to) {
  return std::all_of(loudness.begin() + from, loudness.begin() + to, [](int p) { return p > loud; });
}
bool allQuiet(const std::vector<int>& loudness, size_t from, size_t to) {
  return std::all_of(loudness.begin() + from, loudness.begin() + to, [](int p) { return p < quiet; });
}

class AudioOpenAL : public testing::Test {
 protected:
  void SetUp() override {
    audio = OpenALAudio::openLoopback(rate);
    ASSERT_TRUE(audio->hasDevice()) << "OpenAL Soft offers no loopback device";
    audio->update(0);
  }

  // The path of a file named fileName, beside the folder's tones, that the audio takes as one
  // that comes later; fetches counts the times it asks for it.
  std::string fileThatComesLater(const std::string& fileName) {
    const auto dir = folder.write("beside", {.frames = rate / 5}).parent_path();
    const std::string late = (dir / fileName).string();
    audio->setLateFiles({[late](const std::string& path) { return path == late; },
                         [this, late](const std::string& path) { fetches += path == late; }});
    return late;
  }

  ToneFolder folder;
  std::unique_ptr<OpenALAudio> audio;
  int fetches = 0;
};

TEST_F(AudioOpenAL, EveryFormatDecodesAndIsHeard) {
  for (Format format : {Format::wav, Format::caf, Format::mp3, Format::ogg}) {
    for (bool stream : {false, true}) {
      SCOPED_TRACE(std::string(hexlume::test::extension(format)) + (stream ? " stream" : " sound"));
      auto path = folder.write(std::string("tone-") + hexlume::test::extension(format),
                               {.format = format, .frames = rate / 5});
      SoundHandle sound = stream ? audio->loadStream(path) : audio->loadSound(path);
      ASSERT_NE(sound, nullptr);
      EXPECT_NEAR(sound->durationMs(), 200, 1);
      EXPECT_EQ(sound->isStream(), stream);
      Listener listener(*audio);
      ASSERT_EQ(audio->play(sound, {.channel = 6}), 6);
      auto loudness = listener.listen(300);
      // The first chunk and the last one of the sound may hold a fade-in or a codec's padding.
      EXPECT_TRUE(allLoud(loudness, 2, 18));
      EXPECT_TRUE(allQuiet(loudness, 22, 30));
      EXPECT_FALSE(audio->isChannelActive(6));
    }
  }
}

// The package ships every sound as Ogg Vorbis while the game keeps asking for its own names.
TEST_F(AudioOpenAL, ASoundAskedForByItsOwnNameIsHeardFromTheOggBesideIt) {
  auto ogg = folder.write("shipped", {.format = Format::ogg, .frames = rate / 5});
  for (const char* asked : {"shipped.wav", "shipped.caf", "shipped.mp3"}) {
    for (bool stream : {false, true}) {
      SCOPED_TRACE(std::string(asked) + (stream ? " stream" : " sound"));
      auto path = ogg.parent_path() / asked;
      SoundHandle sound = stream ? audio->loadStream(path) : audio->loadSound(path);
      ASSERT_NE(sound, nullptr);
      EXPECT_NEAR(sound->durationMs(), 200, 1);
      Listener listener(*audio);
      ASSERT_EQ(audio->play(sound, {.channel = 6}), 6);
      auto loudness = listener.listen(300);
      EXPECT_TRUE(allLoud(loudness, 2, 18));
      EXPECT_TRUE(allQuiet(loudness, 22, 30));
    }
  }
}

TEST_F(AudioOpenAL, ALoopingStreamWrapsWithoutAGap) {
  // 0.3 s is no whole number of stream buffers, so the loop point falls inside a buffer.
  SoundHandle music = audio->loadStream(folder.write("music", {.frames = rate * 3 / 10}));
  Listener listener(*audio);
  audio->play(music, {.channel = 1, .loops = -1});
  auto loudness = listener.listen(2000);
  EXPECT_TRUE(allLoud(loudness, 1, loudness.size()));
  EXPECT_TRUE(audio->isPlaying(1));
}

// A browser page fetches the game music only once a game first plays it: its stream loads
// before the file is there, plays silence until the file has come, then plays and loops.
TEST_F(AudioOpenAL, AStreamOfALateFileWaitsSilentlyForItThenPlays) {
  const std::string late = fileThatComesLater("late.mp3");
  SoundHandle music = audio->loadStream(late);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(fetches, 0) << "loading alone fetched the file";
  Listener listener(*audio);
  ASSERT_EQ(audio->play(music, {.channel = 1, .loops = -1}), 1);
  EXPECT_EQ(fetches, 1);
  EXPECT_TRUE(allQuiet(listener.listen(300), 0, 30));
  EXPECT_TRUE(audio->isPlaying(1));
  folder.write("late", {.format = Format::ogg, .frames = rate * 3 / 10});
  auto loudness = listener.listen(1000);
  EXPECT_TRUE(allLoud(loudness, 2, loudness.size()));
  // Once there, the file is an ordinary stream: stopped and played again, it asks for nothing.
  audio->stop(1);
  audio->play(music, {.channel = 1});
  EXPECT_TRUE(allLoud(listener.listen(200), 2, 18));
  EXPECT_EQ(fetches, 1);
}

// The effects only a game plays come after the menu too: such a sound loads before its file is
// there, a play meanwhile asks for the file and is not heard, and once it has come it plays.
TEST_F(AudioOpenAL, ASoundOfALateFileAsksForItWhenPlayedThenPlaysOnceThere) {
  const std::string late = fileThatComesLater("effect.caf");
  SoundHandle effect = audio->loadSound(late);
  ASSERT_NE(effect, nullptr) << "a late file is refused before it could come";
  EXPECT_EQ(fetches, 0) << "loading alone fetched the file";
  Listener listener(*audio);
  EXPECT_EQ(audio->play(effect, {.channel = 1}), 0);
  EXPECT_EQ(fetches, 1);
  EXPECT_TRUE(allQuiet(listener.listen(200), 0, 18));
  folder.write("effect", {.format = Format::ogg, .frames = rate * 3 / 10});
  ASSERT_EQ(audio->play(effect, {.channel = 1}), 1);
  EXPECT_TRUE(allLoud(listener.listen(200), 2, 18));
  EXPECT_EQ(fetches, 1) << "a file that has come was asked for again";
}

struct PassCase {
  bool stream;
  int loops;
};

TEST_F(AudioOpenAL, ALoopCountPlaysThatManyMorePasses) {
  for (PassCase c : {PassCase{false, 2}, PassCase{true, 2}, PassCase{true, 0}}) {
    SCOPED_TRACE(std::string(c.stream ? "stream" : "sound") + " loops " + std::to_string(c.loops));
    auto path = folder.write("pass", {.frames = rate / 10});
    SoundHandle sound = c.stream ? audio->loadStream(path) : audio->loadSound(path);
    Listener listener(*audio);
    std::vector<bool> completions;
    audio->play(sound, {.channel = 6, .loops = c.loops,
                        .onComplete = [&](bool done) { completions.push_back(done); }});
    size_t passesEnd = 10 * (c.loops + 1);
    auto loudness = listener.listen(100.0 * (c.loops + 1) + 200);
    EXPECT_TRUE(allLoud(loudness, 1, passesEnd - 1));
    EXPECT_TRUE(allQuiet(loudness, passesEnd + 1, loudness.size()));
    EXPECT_EQ(completions, std::vector<bool>{true});
  }
}

TEST_F(AudioOpenAL, VolumeAndMasterVolumeReachTheSource) {
  SoundHandle music = audio->loadStream(folder.write("music", {.frames = rate}));
  Listener listener(*audio);
  // The mixer smooths a change of gain over a few milliseconds: the chunk after one is skipped.
  audio->play(music, {.channel = 1, .loops = -1});
  EXPECT_TRUE(allLoud(listener.listen(100), 1, 10));
  audio->setVolume(1, 0);
  EXPECT_TRUE(allQuiet(listener.listen(100), 2, 10));
  audio->setVolume(1, 1);
  audio->setVolume(0, 0);
  EXPECT_TRUE(allQuiet(listener.listen(100), 2, 10));
  audio->setVolume(0, 1);
  EXPECT_TRUE(allLoud(listener.listen(100), 1, 10));
}

TEST_F(AudioOpenAL, FiveTonesOfOneFrameComeOutAtTheSharedGain) {
  // Five copies of one tone add up sample for sample: the worst a combo of taps can do.
  SoundHandle tone = audio->loadSound(folder.write("tap", {.frames = rate / 5}));
  auto loudest = [](const std::vector<int>& loudness) { return *std::max_element(loudness.begin(), loudness.end()); };
  Listener listener(*audio);
  audio->play(tone, {.fromChannel = 6});
  const int single = loudest(listener.listen(300));
  for (int i = 0; i < 5; ++i) audio->play(tone, {.fromChannel = 6});
  const int combo = loudest(listener.listen(300));
  EXPECT_NEAR(combo, single * 5 * AudioChannels::sharedStartGain(5), single * 0.05);
}

TEST_F(AudioOpenAL, PitchChangesHowLongASoundPlays) {
  SoundHandle sound = audio->loadSound(folder.write("pitched", {.frames = rate / 5}));
  Listener listener(*audio);
  audio->setPitch(6, 2);
  audio->play(sound, {.channel = 6});
  auto loudness = listener.listen(200);
  EXPECT_TRUE(allLoud(loudness, 1, 9));
  EXPECT_TRUE(allQuiet(loudness, 11, 20));
}

TEST_F(AudioOpenAL, SeekingBackPlaysAStreamAgain) {
  SoundHandle music = audio->loadStream(folder.write("music", {.frames = rate / 5}));
  Listener listener(*audio);
  audio->play(music, {.channel = 2});
  listener.listen(150);
  audio->seek(2, 1);
  auto loudness = listener.listen(300);
  EXPECT_TRUE(allLoud(loudness, 1, 18));
  EXPECT_TRUE(allQuiet(loudness, 22, 30));
}

TEST_F(AudioOpenAL, PauseSilencesAndResumeGoesOn) {
  SoundHandle music = audio->loadStream(folder.write("music", {.frames = rate}));
  Listener listener(*audio);
  audio->play(music, {.channel = 1, .loops = -1});
  listener.listen(50);
  audio->pause();
  EXPECT_TRUE(allQuiet(listener.listen(500), 1, 50)) << "a paused stream runs dry quietly";
  audio->resume();
  EXPECT_TRUE(allLoud(listener.listen(1000), 1, 100));
}

TEST_F(AudioOpenAL, TwoAudiosInOneProcessMixApart) {
  auto other = OpenALAudio::openLoopback(rate);
  SoundHandle mine = audio->loadStream(folder.write("mine", {.frames = rate}));
  SoundHandle theirs = other->loadSound(folder.write("theirs", {.frames = rate}));
  Listener myEars(*audio);
  Listener theirEars(*other);
  other->play(theirs, {.channel = 6});
  audio->play(mine, {.channel = 1, .loops = -1});
  EXPECT_TRUE(allLoud(myEars.listen(200), 1, 20));
  EXPECT_TRUE(allLoud(theirEars.listen(200), 1, 20));
  other->stop(6);
  EXPECT_TRUE(allQuiet(theirEars.listen(100), 1, 10));
  EXPECT_TRUE(allLoud(myEars.listen(100), 1, 10));
}

TEST_F(AudioOpenAL, ASoundMayOutliveItsAudio) {
  SoundHandle sound = audio->loadSound(folder.write("kept", {.frames = rate}));
  audio->play(sound, {.channel = 6});
  audio.reset();
  EXPECT_EQ(sound->durationMs(), 1000);
  sound.reset();  // deletes its buffer on the device it still keeps open
}

// On a real output driver, OpenAL Soft's null one, which mixes on a thread of its own in real
// time: the device is paused while nothing plays and woken before the next sound starts. The
// quiet is counted on the update() clock; only the mixer's progress is waited for.
class AudioOpenALDevice : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);  // ctest sets it already; a bare run stays off the speakers
    audio = std::make_unique<OpenALAudio>();
    ASSERT_TRUE(audio->hasDevice()) << "OpenAL Soft's null driver did not open";
    audio->update(0);
  }
  bool paused() const { return OpenALAudioProbe::devicePaused(*audio); }
  // Whether the mixer takes the sound on channel 6 further within two seconds: the time it
  // has left goes down only while the device mixes.
  bool mixerPlaysOn() const {
    const double left = audio->nextUpdateDue();
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2); std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (audio->nextUpdateDue() < left) return true;
    }
    return false;
  }

  ToneFolder folder;
  std::unique_ptr<OpenALAudio> audio;
};

TEST_F(AudioOpenALDevice, ASecondOfQuietPausesTheDevice) {
  EXPECT_EQ(audio->nextUpdateDue(), OpenALAudio::quietBeforePauseMs) << "a sleeping loop wakes for it";
  audio->update(OpenALAudio::quietBeforePauseMs - 1);
  EXPECT_FALSE(paused());
  audio->update(OpenALAudio::quietBeforePauseMs);
  EXPECT_TRUE(paused());
  EXPECT_EQ(audio->nextUpdateDue(), std::numeric_limits<double>::infinity()) << "and nothing more is due";
}

// However a channel stops being heard, the device waits a second from then. Music faded out
// runs on at no volume and lets it sleep; an effect played at no volume must still reach its
// end, and keeps it awake.
TEST_F(AudioOpenALDevice, TheDeviceSleepsASecondAfterTheLastSoundIsHeard) {
  SoundHandle effect = audio->loadSound(folder.write("long", {.frames = 80000, .sampleRate = 8000}));
  SoundHandle music = audio->loadStream(folder.write("music", {.frames = 80000, .sampleRate = 8000}));
  struct Case {
    const char* how;
    SoundHandle sound;
    int loops;
    std::function<void(OpenALAudio&)> silence;
    bool pauses;
  };
  const Case cases[] = {
      {"effect stopped", effect, 0, [](OpenALAudio& a) { a.stop(6); }, true},
      {"effect paused with the game", effect, 0, [](OpenALAudio& a) { a.pause(); }, true},
      {"music faded out", music, -1, [](OpenALAudio& a) { a.setVolume(6, 0); }, true},
      {"music paused with the game", music, -1, [](OpenALAudio& a) { a.pause(); }, true},
      {"effect at no volume", effect, 0, [](OpenALAudio& a) { a.setVolume(6, 0); }, false},
  };
  double clock = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    audio->update(clock += OpenALAudio::quietBeforePauseMs);
    ASSERT_TRUE(paused());
    audio->setVolume(6, 1);
    ASSERT_EQ(audio->play(c.sound, {.channel = 6, .loops = c.loops}), 6);
    EXPECT_FALSE(paused()) << "woken before the sound starts";
    audio->update(clock += 3000);
    EXPECT_FALSE(paused()) << "awake while the sound is heard";
    c.silence(*audio);
    audio->update(clock += OpenALAudio::quietBeforePauseMs - 1);
    EXPECT_FALSE(paused()) << "what the device still holds plays out";
    audio->update(clock += 1);
    EXPECT_EQ(paused(), c.pauses);
    audio->stop(6);
  }
}

// A sound started on a paused device, resumed or faded in on one, is mixed: it is not left
// standing at its first sample, unheard.
TEST_F(AudioOpenALDevice, ASoundWakesThePausedDeviceAndIsMixed) {
  SoundHandle effect = audio->loadSound(folder.write("long", {.frames = 80000, .sampleRate = 8000}));
  SoundHandle music = audio->loadStream(folder.write("music", {.frames = 80000, .sampleRate = 8000}));
  double clock = OpenALAudio::quietBeforePauseMs;
  audio->update(clock);
  ASSERT_TRUE(paused());
  ASSERT_EQ(audio->play(effect, {.channel = 6}), 6);
  EXPECT_TRUE(mixerPlaysOn()) << "played";
  audio->pause();
  audio->update(clock += OpenALAudio::quietBeforePauseMs);
  ASSERT_TRUE(paused());
  audio->resume();
  EXPECT_TRUE(mixerPlaysOn()) << "resumed";
  audio->stop(6);

  audio->play(music, {.channel = 1, .loops = -1});
  audio->setVolume(1, 0);
  audio->update(clock += OpenALAudio::quietBeforePauseMs);
  ASSERT_TRUE(paused());
  audio->fadeTo(1, 0.9, 1000);
  audio->update(clock += 16);
  EXPECT_FALSE(paused()) << "music faded in again";
}

TEST(AudioOpenALWithoutDevice, RunsSilentAfterOneLine) {
  ToneFolder folder;
  auto path = folder.write("tone", {.frames = rate / 10});
  testing::internal::CaptureStdout();
  OpenALAudio audio("hexlume: no such device");
  SoundHandle sound = audio.loadSound(path);
  SoundHandle music = audio.loadStream(path);
  int channel = audio.play(sound);
  int musicChannel = audio.play(music, {.channel = 1, .loops = -1});
  audio.fadeTo(1, 0.5, 100);
  audio.pause();
  audio.resume();
  audio.update(16);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(countLines(console), 1) << console;
  EXPECT_NE(sound, nullptr) << "files are still checked and loaded";
  EXPECT_EQ(channel, 0);
  EXPECT_EQ(musicChannel, 0);
  EXPECT_FALSE(audio.isChannelActive(1));
}

}  // namespace
