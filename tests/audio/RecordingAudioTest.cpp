// The recording double: sounds last as long as their files on the virtual clock, and every
// call is written down with the frame time.
#include <gtest/gtest.h>

#include <vector>

#include "audio/ToneFiles.h"
#include "platform/headless/RecordingAudio.h"

namespace {

using namespace platform;
using hexlume::test::Tone;
using hexlume::test::ToneFolder;

// Each test gets a fresh double whose log already holds one call, the load of quarter, so
// positions and counts in the log start from that.
class AudioRecording : public testing::Test {
 protected:
  // Declaration order matters here: quarter's initialiser writes through folder and loads through
  // audio, so both have to be constructed before it.
  ToneFolder folder;
  RecordingAudio audio;
  // 11025 frames at 44.1 kHz: 250 ms.
  SoundHandle quarter = audio.loadSound(folder.write("quarter", {.frames = 11025}));
};

struct EndCase {
  int loops;
  double pitch;
  double endMs;
};

TEST_F(AudioRecording, AOneShotFreesItsChannelOnTheFrameItsFileEnds) {
  // The end is 250 ms times (loops + 1), divided by the pitch, as loops counts the repeats after
  // the first pass. With one loop at pitch 0.5 that is 250 * 2 / 0.5 = 1000 ms.
  const EndCase cases[] = {{0, 1, 250}, {2, 1, 750}, {0, 2, 125}, {0, 0.5, 500}, {1, 0.5, 1000}};
  for (const EndCase& c : cases) {
    RecordingAudio fresh;
    SoundHandle sound = fresh.loadSound(quarter->path());
    // Starting at 1000 rather than 0 shows that a sound's time runs from its own play call and not
    // from the zero of the clock.
    fresh.update(1000);
    std::vector<bool> completions;
    // The pitch is set while the channel is still idle, so it has to carry over to the sound that
    // play starts there next.
    fresh.setPitch(6, c.pitch);
    ASSERT_EQ(fresh.play(sound, {.channel = 6, .loops = c.loops,
                                 .onComplete = [&](bool done) { completions.push_back(done); }}),
              6);
    // One millisecond early the sound must still play, and exactly on the end it must be gone,
    // which pins the length from both sides.
    fresh.update(1000 + c.endMs - 1);
    EXPECT_TRUE(fresh.isPlaying(6)) << "loops " << c.loops << " pitch " << c.pitch;
    fresh.update(1000 + c.endMs);
    EXPECT_FALSE(fresh.isChannelActive(6)) << "loops " << c.loops << " pitch " << c.pitch;
    EXPECT_EQ(completions, std::vector<bool>{true});
    // The end of a sound is logged as an entry of its own, beside the calls the test made.
    auto ends = fresh.callsOf("end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].timeMs, 1000 + c.endMs);
    EXPECT_EQ(ends[0].channel, 6);
  }
}

TEST_F(AudioRecording, PausedTimeDoesNotCount) {
  audio.update(0);
  audio.play(quarter, {.channel = 6});
  audio.update(100);
  audio.pause();
  audio.update(5000);
  audio.resume();
  // 100 ms were heard before the pause, so 150 remain from the resume at 5000, which puts the end
  // at 5150.
  audio.update(5149);
  EXPECT_TRUE(audio.isPlaying(6));
  audio.update(5150);
  EXPECT_FALSE(audio.isChannelActive(6));
}

TEST_F(AudioRecording, ALoopingSoundNeverEnds) {
  audio.update(0);
  audio.play(quarter, {.channel = 1, .loops = -1});
  // One minute in steps of a 60 Hz frame is 240 passes of the 250 ms sound.
  for (double t = 0; t < 60000; t += 1000.0 / 60) audio.update(t);
  EXPECT_TRUE(audio.isPlaying(1));
  EXPECT_TRUE(audio.callsOf("end").empty());
}

TEST_F(AudioRecording, SeekingBackPlaysTheRestOfTheSoundAgain) {
  audio.update(0);
  audio.play(quarter, {.channel = 6});
  audio.update(200);
  // The seek position is in milliseconds: from 1 there are 249 left, and 200 + 249 = 449.
  audio.seek(6, 1);
  audio.update(448);
  EXPECT_TRUE(audio.isPlaying(6));
  audio.update(449);
  EXPECT_FALSE(audio.isChannelActive(6));
}

TEST_F(AudioRecording, RecordsEveryCallWithTheFrameTime) {
  SoundHandle music = audio.loadStream(folder.write("music", {.frames = 44100}));
  std::vector<std::string> heard;
  // The listener is set after both loads, so it hears five calls while the log holds seven.
  audio.setListener([&](const AudioCall& call) { heard.push_back(call.op); });
  audio.update(2000);
  // How the game starts its music: on its own channel, silent, then faded in.
  audio.play(music, {.channel = 1, .loops = -1});
  audio.setVolume(1, 0);
  audio.fadeTo(1, 0.9, 1000);
  audio.update(2500);
  audio.setPitch(1, 0.6);
  audio.stop(1);

  const auto& calls = audio.calls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].op, "loadSound");
  // A load's value is the sound's length in milliseconds: 11025 / 44100 s is 250, and the 44100
  // frames of the music give 1000.
  EXPECT_EQ(calls[0].value, 250);
  EXPECT_EQ(calls[1].op, "loadStream");
  EXPECT_EQ(calls[1].file, music->path());
  EXPECT_EQ(calls[1].value, 1000);
  const AudioCall& play = calls[2];
  EXPECT_EQ(play.op, "play");
  EXPECT_EQ(play.file, music->path());
  EXPECT_EQ(play.channel, 1);
  // For play the value is the loop count, while for fadeTo below it is the target volume, with the
  // duration in ms.
  EXPECT_EQ(play.value, -1);
  EXPECT_EQ(play.timeMs, 2000);
  EXPECT_EQ(calls[4].op, "fadeTo");
  EXPECT_EQ(calls[4].value, 0.9);
  EXPECT_EQ(calls[4].ms, 1000);
  EXPECT_EQ(calls[5].op, "setPitch");
  EXPECT_EQ(calls[5].timeMs, 2500);
  EXPECT_EQ(calls[6].op, "stop");
  EXPECT_EQ(heard, (std::vector<std::string>{"play", "setVolume", "fadeTo", "setPitch", "stop"}));
}

}  // namespace

namespace {

// A bot that plays for hours must not fill the memory with the log: old calls go, the latest
// stay readable, the counts and the listener (the trace) still see every call.
TEST_F(AudioRecording, TheLogKeepsTheLatestCallsAndCountsThemAll) {
  long heard = 0;
  audio.setListener([&](const AudioCall&) { ++heard; });
  const int made = 25000;
  // The values rise strictly from 1/25000 to 1, so each kept entry shows its place: the last must
  // be 1.0 and a gap in the order would show.
  for (int i = 1; i <= made; ++i) audio.setVolume(3, i / double(made));
  const auto& kept = audio.calls();
  // The size is only bounded, which leaves the log free to drop old calls in batches instead of
  // one at a time.
  EXPECT_GE(kept.size(), 10000u);
  EXPECT_LT(kept.size(), 20000u);
  EXPECT_DOUBLE_EQ(kept.back().value, 1.0);
  for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_LT(kept[i - 1].value, kept[i].value) << "in order";
  EXPECT_EQ(audio.countOf("setVolume"), made);
  // The fixture's load is the oldest call and has left the log by now, yet its count stays.
  EXPECT_EQ(audio.countOf("loadSound"), 1);
  EXPECT_EQ(heard, made);
}

}  // namespace
