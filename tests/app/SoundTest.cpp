#include <gtest/gtest.h>

#include "app/GameFixture.h"

using namespace hexlume;

struct SoundTest : ::testing::Test {
  Game g{"ipad"};
  // The main menu has entered and started its own music by then: what follows is the test's.
  void SetUp() override { g.app.advanceTo(2600); }
  SoundPlayer& sound() { return g.game->sound; }
  platform::Audio& audio() { return g.p().audio(); }
};

TEST_F(SoundTest, EffectsTakeTheLowestFreeChannelFromSix) {
  sound().play("mal1");
  sound().play("mal2");
  EXPECT_TRUE(audio().isChannelActive(6));
  EXPECT_TRUE(audio().isChannelActive(7));
  EXPECT_FALSE(audio().isChannelActive(3));
  sound().play("no such key");  // silent, and no channel taken
  EXPECT_FALSE(audio().isChannelActive(8));
}

TEST_F(SoundTest, ANamedChannelIsStoppedEvenWithEffectsOff) {
  sound().play("scoreBing", 3);
  auto firstPlays = g.app.audio().callsOf("play").size();
  sound().play("scoreBing", 3);  // cuts the first one off
  EXPECT_EQ(g.app.audio().callsOf("play").size(), firstPlays + 1);
  EXPECT_TRUE(audio().isChannelActive(3));
  g.game->settings.soundOn = false;
  sound().play("scoreBing", 3);
  EXPECT_FALSE(audio().isChannelActive(3));
  sound().play("mal1");
  EXPECT_FALSE(audio().isChannelActive(6));
}

TEST_F(SoundTest, MusicFadesInAndStopBgmFadesOutAndRewinds) {
  sound().playGameMusic();
  EXPECT_DOUBLE_EQ(audio().getVolume(1), 0);
  g.app.advance(1000);
  EXPECT_NEAR(audio().getVolume(1), 0.9, 1e-9);
  double stoppedAt = g.app.now();
  sound().stopMusic();
  g.app.advance(500);
  EXPECT_NEAR(audio().getVolume(1), 0, 1e-9);
  EXPECT_TRUE(audio().isChannelActive(1));  // still running, silently
  sound().playMenuMusic();                       // within the 510 ms
  g.app.advanceTo(stoppedAt + 520);
  auto seeks = g.app.audio().callsOf("seek");
  ASSERT_GE(seeks.size(), 2u);
  EXPECT_NEAR(seeks.back().ms, 1, 1e-9);
  EXPECT_GT(audio().getVolume(2), 0);  // the menu music keeps fading in after the rewind
  g.game->settings.musicOn = false;
  audio().stop(0);
  sound().playGameMusic();
  EXPECT_FALSE(audio().isChannelActive(1));
}

TEST_F(SoundTest, PitchSlideSinksInHundredthsAndANewStartStopsIt) {
  sound().playGameMusic();
  sound().pitchSlideDown(1, 40);
  EXPECT_DOUBLE_EQ(audio().getPitch(1), 1);
  g.app.advance(400);  // ten steps of 40 ms: the frames fall on 400 exactly
  EXPECT_NEAR(audio().getPitch(1), 0.9, 1e-9);
  g.app.advance(4000);
  EXPECT_NEAR(audio().getPitch(1), 0.01, 1e-9);  // the hundredth step reaches 0 and is not applied
  sound().pitchSlideDown(1, 40);
  g.app.advance(200);
  sound().playGameMusic();
  double at = audio().getPitch(1);
  g.app.advance(1000);
  EXPECT_DOUBLE_EQ(audio().getPitch(1), at);
  sound().setMusicPitch(1);
  EXPECT_DOUBLE_EQ(audio().getPitch(1), 1);
}

TEST_F(SoundTest, TapToneIsOneOfTheEightTones) {
  std::set<std::string> heard;
  for (int i = 0; i < 200; ++i) {
    sound().playTapTone();
    g.app.advance(500);
  }
  for (const auto& c : g.app.audio().callsOf("play")) heard.insert(c.file.substr(c.file.rfind('/') + 1));
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(heard.count("lumton_0" + std::to_string(i) + ".caf")) << i;
}
