/*
 * Starts the game on simulated device profiles and checks what is settled up to the first menu:
 * device class, picture coverage, sound files, login, and the answers to suspend and to another
 * app's music. A Game already has its first screen and its console text when its constructor
 * returns. The tests then move its clock with advanceTo, which takes an absolute time in
 * milliseconds, or advance, which takes a span, so checks on one Game must follow in order of
 * time. Classification and sound family are also called directly, with values that need no running
 * game.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameFixture.h"
#include "common/SoundPlayerProbe.h"
#include "state/DeviceClass.h"
#include "services/SoundPlayer.h"

using namespace hexlume;

TEST(Startup, EachProfileIsClassifiedAndSaysSo) {
  struct Case {
    const char* device;
    const char* cls;
    // Width comes first here, but the printed line puts the shorter side first. The numbers are a
    // reduced fraction: 1662 by 768 divided by 6 gives 277 by 128, printed as 128:277.
    double aspectWidth, aspectHeight;
    const char* ratioLine;
  } cases[] = {
      {"ipad", "iPad", 4, 3, " ScreenRatio: 3:4"},
      {"ipad-retina", "newiPad", 4, 3, " ScreenRatio: 3:4"},
      {"iphone", "iPhone", 3, 2, " ScreenRatio: 2:3"},
      {"iphone-tall", "iPhoneTall", 1363, 768, " ScreenRatio: 768:1363"},
      {"iphone-wide", "iPhoneTall", 277, 128, " ScreenRatio: 128:277"},
      {"android", "android", 5, 3, " ScreenRatio: 3:5"},
      {"nexus4", "android", 5, 3, " ScreenRatio: 3:5"},
      {"simulator", "iPad", 4, 3, " ScreenRatio: 3:4"},
      {"desktop", "default", 4, 3, " ScreenRatio: 3:4"},
  };
  for (const auto& c : cases) {
    Game g(c.device);
    EXPECT_EQ(deviceClassName(g.game->device.deviceClass), c.cls) << c.device;
    EXPECT_DOUBLE_EQ(g.game->device.aspectWidth, c.aspectWidth) << c.device;
    EXPECT_DOUBLE_EQ(g.game->device.aspectHeight, c.aspectHeight) << c.device;
    // The block is searched as one string, so a change in line order, spacing or dashes fails even
    // when the values are right. Other console text may stand before or after it.
    EXPECT_NE(g.console.find(std::string("=-----------=\n Platform: ") + g.p().device().platformName +
                             "\n Model Info: " + g.p().device().model + "\n Device: " + c.cls + "\n" + c.ratioLine +
                             "\n=-----------=\n"),
              std::string::npos)
        << c.device << g.console;
    // Checked before the clock moves: picture and logo must be there from the start, while the
    // menu scene has until 2000 ms.
    EXPECT_TRUE(g.shown("mmScreen") && g.shown("logo")) << c.device;
    g.app.advanceTo(2000);
    EXPECT_EQ(g.p().scenes().currentName(), "mainmenu") << c.device;
  }
}

// Black or bare stripes at a screen's sides show where the picture ended: on a phone wider than
// the pictures (19.5:9) and in a desktop window taller than 4:3 it must still reach every edge,
// the menu's and the Versus one.
TEST(Startup, TheBackgroundPictureReachesEveryEdge) {
  for (const char* device : {"ipad", "iphone-tall", "iphone-wide", "android"}) {
    Game g(device);
    const platform::ScreenMetrics& m = g.p().screen();
    // Looks the picture up anew at each call, because the scene change may replace it. A failed
    // ASSERT leaves just this lambda, so the Versus check still runs when the one at the start
    // fails.
    auto covers = [&](const char* when) {
      auto picture = g.shown("mmScreen");
      ASSERT_TRUE(picture) << device << when;
      platform::Bounds b = picture->contentBounds();
      // The picture may hang over an edge but not fall short of it; 1e-6 allows for rounding.
      EXPECT_LE(b.xMin, m.minVisibleX + 1e-6) << device << when;
      EXPECT_GE(b.xMax, m.maxVisibleX - 1e-6) << device << when;
      EXPECT_LE(b.yMin, m.minVisibleY + 1e-6) << device << when;
      EXPECT_GE(b.yMax, m.maxVisibleY - 1e-6) << device << when;
    };
    covers(" at start");
    // The menu enters at 2000 ms, so by 3000 it is in place before the scene is changed.
    g.app.advanceTo(3000);
    g.p().scenes().gotoScene("mpGame");
    g.app.advance(1000);
    covers(" in Versus");
  }
}

TEST(Startup, UnusualDevicesKeepTheirRules) {
  // The height is fixed at 768, so the width alone sets the shape: 1024 gives 4:3, 1152 gives 3:2
  // and 1280 gives 5:3. Platform and model go to classifyDevice as separate arguments.
  auto metrics = [](double visibleWidth, double ppu) {
    return platform::ScreenMetrics::forProfile({"x", "", "", visibleWidth, 768, ppu});
  };
  struct Case {
    const char* platformName;
    const char* model;
    double visibleWidth, ppu;
    const char* cls;
  } cases[] = {
      {"iPhone OS", "Kindle Fire", 1024, 1, "android"},  // the model list wins over the screen
      {"iPhone OS", "iPad", 1024, 3, "iPad"},             // three pixels per unit is no "newiPad"
      {"iPhone OS", "iPhone", 1280, 1, "default"},        // a screen shape iOS never had
      {"iPhone OS", "iPhone", 1664, 1, "iPhoneTall"},     // 19.5:9: the 16:9 layout, widened
      {"iPhone OS", "iPhone", 1707, 1, "iPhoneTall"},     // 20:9
      {"Linux", "Nexus 4", 1280, 1, "default"},           // "Nexus 4" is not in the list
      {"Mac OS X", "iPhone", 1152, 1, "iPhone"},
      {"Linux", "KFTT", 1024, 1, "android"},
  };
  // Keeps what is printed during classification out of the test log. The capture must be ended
  // below, since GoogleTest allows one stdout capture at a time.
  testing::internal::CaptureStdout();
  for (const auto& c : cases)
    EXPECT_EQ(classifyDevice(c.platformName, c.model, metrics(c.visibleWidth, c.ppu)).deviceClass, deviceClassNamed(c.cls)) << c.model;
  testing::internal::GetCapturedStdout();
  // 1152 is 3 x 384 and 768 is 2 x 384, which reduces to 3:2. 1363 is odd and not divisible by 3,
  // so it shares no factor with 768.
  EXPECT_DOUBLE_EQ(realGcd(1152, 768), 384);
  EXPECT_DOUBLE_EQ(realGcd(1363, 768), 1);
}

TEST(Startup, SoundFamilyFollowsTheDeviceAndEveryFileExists) {
  struct Case {
    const char* device;
    const char* tone1;
    const char* music;
    const char* menu;
  } cases[] = {
      {"iPad", "snd/lumton_01.caf", "snd/FILE01111.mp3", "snd/atmoloop01.caf"},
      {"iPhoneTall", "snd/lumton_01.caf", "snd/FILE01111.mp3", "snd/atmoloop01.caf"},
      {"android", "aSnd/lumton_01.wav", "aSnd/FILE01111.mp3", "aSnd/atmoloop01.wav"},
      {"default", "aSnd/lumton_01.wav", "aSnd/FILE01111.mp3", "aSnd/atmoloop01.wav"},
  };
  for (const auto& c : cases) {
    SoundFamily f = soundFamilyFor(deviceClassNamed(c.device));
    // Counted before the lookups below, because indexing a standard map with a missing key would
    // add an entry.
    EXPECT_EQ(f.files.size(), 29u);
    EXPECT_EQ(f.files["tone1"], c.tone1);
    // The name must follow the first slash directly, whatever the folder or extension: in
    // "snd/..." the slash is at 3 and the name at 4. If both searches fail the two sides still
    // differ, so a missing entry cannot pass.
    EXPECT_EQ(f.files["scoreBing"].find("powerup_doublebonus20d"), f.files["scoreBing"].find('/') + 1);
    EXPECT_EQ(f.musicFile, c.music);
    EXPECT_EQ(f.menuMusicFile, c.menu);
    for (const auto& [key, file] : f.files)
      EXPECT_TRUE(std::filesystem::exists(std::string(HEXLUME_ASSET_DIR) + "/" + file)) << key << " " << file;
  }
  // The checks above cover names and files on disk. A running Game shows that the choice reaches
  // the device state and that the effects were loaded.
  Game g("ipad");
  EXPECT_EQ(g.game->device.gameMusicFile, "snd/FILE01111.mp3");
  // every catalogue entry decoded
  for (const auto& [key, sound] : hexlume::SoundPlayerProbe::catalogue(g.game->sound)) EXPECT_TRUE(sound) << key;
}

TEST(Startup, MenuArrivesAtTwoSecondsAndTheLogoLeavesAtThreePointEight) {
  Game g("ipad");
  EXPECT_TRUE(g.shown("logo"));
  EXPECT_TRUE(g.shown("mmScreen"));
  // Both moments are probed 10 ms early and then on time, so an event that comes too soon fails as
  // well as one that comes late.
  g.app.advanceTo(1990);
  EXPECT_EQ(g.p().scenes().currentName(), "");
  g.app.advanceTo(2000);
  EXPECT_EQ(g.p().scenes().currentName(), "mainmenu");
  g.app.advanceTo(3790);
  EXPECT_TRUE(g.shown("logo"));
  // The count goes from 0 to 1 between 3790 and 3800 ms, which ties the sound to the logo's
  // leaving.
  EXPECT_EQ(g.plays("menuchange03a.caf"), 0);
  g.app.advanceTo(3800);
  EXPECT_FALSE(g.shown("logo"));
  EXPECT_EQ(g.plays("menuchange03a.caf"), 1);
}

TEST(Startup, BackgroundFillsTheVisibleAreaOfWideScreens) {
  Game g("iphone-tall");
  platform::Bounds b = g.app.find("bgColor")->contentBounds();
  // The content is 1024 wide and the screen shows 1363, so (1363 - 1024) / 2 = 169.5 hangs over on
  // either side: from -169.5 to 1024 + 169.5 = 1193.5.
  EXPECT_DOUBLE_EQ(b.xMin, -169.5);
  EXPECT_DOUBLE_EQ(b.xMax, 1193.5);
  EXPECT_DOUBLE_EQ(g.app.find("mmScreen")->contentBounds().xMin, -169.5);
  // A slide must span the whole visible width; 1024 would leave part of a scene on screen.
  EXPECT_DOUBLE_EQ(g.p().scenes().slideDistance(), 1363);
}

TEST(Startup, GameServiceLoginSetsTheAliasExceptOnAndroid) {
  // The second argument is the alias the simulated service logs in with; without it the login
  // fails and the alias stays "PLAYER".
  Game in("ipad", std::string("Zoe"));
  EXPECT_EQ(in.game->session.loggedIn, true);
  EXPECT_EQ(in.game->session.playerAlias, "Zoe");
  EXPECT_NE(in.console.find("Gamecenter callback\n"), std::string::npos);
  EXPECT_NE(in.console.find("Player ID: G:Zoe\nPlayer alias: Zoe\n"), std::string::npos);

  Game out("ipad");
  EXPECT_EQ(out.game->session.loggedIn, false);
  EXPECT_EQ(out.game->session.playerAlias, "PLAYER");

  Game android("android", std::string("Zoe"));
  // Resuming triggers a login elsewhere, so Android goes through it too before the list of "init"
  // calls is checked. Its loggedIn stays unset, which is different from false, the result of a
  // failed login.
  android.app.suspend();
  android.app.resume();
  EXPECT_FALSE(android.game->session.loggedIn.has_value());
  EXPECT_EQ(android.game->session.playerAlias, "PLAYER");
  EXPECT_TRUE(android.app.gameService().callsOf("init").empty());

  in.app.resume();  // the second login has no handler: what is known stays
  // One call from the start and one from the resume.
  EXPECT_EQ(in.app.gameService().callsOf("init").size(), 2u);
  EXPECT_FALSE(in.app.gameService().callsOf("init")[1].flag);
  EXPECT_EQ(in.game->session.playerAlias, "Zoe");
}

TEST(Startup, SuspendPausesEveryChannelAndResumeLetsThemGo) {
  Game g("ipad");
  // The menu enters at 2000 ms, so its music has had time to start.
  g.app.advanceTo(2600);
  ASSERT_TRUE(g.p().audio().isPlaying(2));  // the menu music
  g.app.suspend();
  EXPECT_TRUE(g.game->session.appIsSuspended);
  // A paused channel no longer plays but stays active, which lets resume continue it. Had suspend
  // stopped the channel, the next check would fail.
  EXPECT_FALSE(g.p().audio().isPlaying(2));
  EXPECT_TRUE(g.p().audio().isChannelActive(2));
  g.app.resume();
  EXPECT_FALSE(g.game->session.appIsSuspended);
  EXPECT_TRUE(g.p().audio().isPlaying(2));
}

TEST(Startup, OtherAppsMusicSilencesOursButNotTheEffects) {
  // The third argument makes another app's music play from the start.
  Game g("ipad", {}, true);
  EXPECT_TRUE(g.game->settings.otherAudioPlaying);
  EXPECT_NE(g.console.find("Audio == ipodMode\n"), std::string::npos);
  // Past both the menu's entry at 2000 ms and the effect at 3800, so a silent channel 2 means that
  // the music was held back, not that it is still to come.
  g.app.advanceTo(4000);
  EXPECT_FALSE(g.p().audio().isChannelActive(2));
  EXPECT_EQ(g.plays("menuchange03a.caf"), 1);
  Game plain("ipad");
  EXPECT_FALSE(plain.game->settings.otherAudioPlaying);
  EXPECT_NE(plain.console.find("Audio != ipodMode\n"), std::string::npos);
}
