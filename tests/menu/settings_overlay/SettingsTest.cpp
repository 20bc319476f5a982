/*
 * Checks the options overlay: opening and closing it, its music, sound and shapes switches, and
 * its entries for the palette, help and about. Touches go through the Options fixture, and the
 * results are read from the game's settings, the sprites' sequences and the recorded audio calls.
 * The call record is cleared just before a touch whose tones are counted, and the clock is
 * advanced past slides and fades before resting values are compared.
 */
#include <algorithm>

#include "menu/settings_overlay/SettingsFixture.h"
#include "platform/Files.h"
#include "common/SceneState.h"

using hexlume::SoundPlayer;

namespace {

// A missing object or one that is not a sprite gives an empty string, so the caller's comparison
// with on or off fails instead of the test crashing.
std::string sequenceOf(Options& o, const std::string& name) {
  auto s = std::dynamic_pointer_cast<platform::Sprite>(o.g.app.find(name));
  return s ? s->sequence() : "";
}

// The whole object has to fit; touching the edge of the visible area still counts as inside.
bool onScreen(Options& o, const platform::DisplayObject& object) {
  const auto& s = o.g.p().screen();
  platform::Bounds b = object.contentBounds();
  return b.xMin >= s.minVisibleX && b.xMax <= s.maxVisibleX && b.yMin >= s.minVisibleY && b.yMax <= s.maxVisibleY;
}

}  // namespace

TEST(SettingsTest, OpensFromTheMenuAndBackClosesItWhileTheMenuSlidesBack) {
  for (const char* device : {"ipad", "iphone-tall", "android"}) {
    SCOPED_TRACE(device);
    Options o(device);
    o.g.app.advanceTo(Options::kMenuReady);
    // Taken before the overlay opens, since the menu slides away for it and must come back to
    // exactly this place.
    const double menuRest = o.g.app.find("menuGroup")->x;
    o.open();
    EXPECT_TRUE(o.g.game->flags.overlayIsActive);
    for (const char* name : {"settingsBackTab", "settingsMusicSwitch", "settingsSoundSwitch", "settingsMusicLabel",
                             "settingsSoundLabel", "settingsShapesSwitch", "settingsShapesLabel", "helpLabel",
                             "aboutLabel"}) {
      auto object = o.g.shown(name);
      ASSERT_TRUE(object) << name;
      EXPECT_TRUE(onScreen(o, *object)) << name;
    }
    // the back zone lies on its text
    platform::Point back = o.at("settingsBackTab");
    // The touch area and the text are separate objects, so the text's centre is tested against the
    // area.
    EXPECT_TRUE(o.g.app.find("settingsBackButton")->hits(back));

    o.g.app.audio().clearCalls();
    o.touch("settingsBackButton");
    // The flag drops as soon as Back is touched, while the overlay's name is cleared only after
    // the slide has run.
    EXPECT_FALSE(o.g.game->flags.overlayIsActive);
    EXPECT_LT(o.g.app.find("settingsBackTab")->alpha, 0.6) << "the tab flashes";
    EXPECT_EQ(o.tones(), 1);
    o.g.app.advance(Options::PopSettingsSlide + 50);
    EXPECT_EQ(o.g.p().scenes().overlayName(), "");
    // The menu needs further time after the overlay has gone; only then are its place and its lock
    // checked.
    o.g.app.advance(600);
    EXPECT_DOUBLE_EQ(o.g.app.find("menuGroup")->x, menuRest);
    EXPECT_FALSE(sceneState(o.g.app, "menuLocked"));
    o.g.app.advance(200);
    EXPECT_DOUBLE_EQ(o.g.app.find("settingsBackTab")->alpha, 1);
  }
}

TEST(SettingsTest, SwitchesShowTheModesAndChangeThemWithTheMenuMusic) {
  struct Case {
    const char* name;
    bool music;
    const char* before;
    const char* after;
  };
  for (const Case& c : {Case{"music off", true, "on", "off"}, Case{"music on", true, "off", "on"},
                        Case{"sound off", false, "on", "off"}, Case{"sound on", false, "off", "on"}}) {
    SCOPED_TRACE(c.name);
    Options o;
    // A reference to the setting itself: the line below writes it before the overlay opens, and
    // the check after the touch reads what the switch made of it.
    bool& on = c.music ? o.g.game->settings.musicOn : o.g.game->settings.soundOn;
    on = std::string(c.before) == "on";
    const std::string sw = c.music ? "settingsMusicSwitch" : "settingsSoundSwitch";
    o.open();
    EXPECT_EQ(sequenceOf(o, sw), c.before);
    auto& audio = o.g.app.audio();
    audio.clearCalls();
    o.touch(c.music ? "settingsMusicZone" : "settingsSoundZone");
    EXPECT_EQ(on, std::string(c.after) == "on");
    EXPECT_EQ(sequenceOf(o, sw), c.after);
    // the tap tone sounds both ways, also the last time before sound goes off
    EXPECT_EQ(o.tones(), 1);
    // Long enough for the music's volume to reach its end, 0.9 when switched on and 0 when
    // switched off.
    o.g.app.advance(1100);
    if (c.music && std::string(c.after) == "on") {
      EXPECT_TRUE(audio.isChannelActive(SoundPlayer::kMenuMusicChannel)) << "over the menu, the menu's music";
      EXPECT_NEAR(audio.getVolume(SoundPlayer::kMenuMusicChannel), 0.9, 1e-9);
      EXPECT_FALSE(audio.isChannelActive(SoundPlayer::kGameMusicChannel));
    } else if (c.music) {
      // Switching off is judged by the volume, not by whether the channel has stopped.
      EXPECT_DOUBLE_EQ(audio.getVolume(SoundPlayer::kMenuMusicChannel), 0);
    }
    EXPECT_EQ(o.g.p().scenes().overlayName(), "popSettings") << "a switch does not close the overlay";
  }
}

TEST(SettingsTest, ShapesSwitchStartsOffFlipsWithAToneAndIsRememberedAfterARestart) {
  // One folder serves the three devices in turn. Each pass ends with the shapes switched off
  // again, so the next device also starts from off.
  platform::TemporaryFolder docs;
  for (const char* device : {"ipad", "iphone-tall", "android"}) {
    SCOPED_TRACE(device);
    {
      // The braces end this game before the next one starts on the same folder, which is what
      // makes the restart.
      Options o(device, false, docs.path().string());
      o.open();
      EXPECT_FALSE(o.g.game->settings.shapeMarks);
      EXPECT_EQ(sequenceOf(o, "settingsShapesSwitch"), "off");
      // The three switches stand in one row, each with its own zone: a touch on one flips it alone.
      const double rowY = o.at("settingsMusicSwitch").y;
      // Equal heights prove the shared row; the sound switch lying left of the shapes label proves
      // the order.
      EXPECT_DOUBLE_EQ(o.at("settingsShapesSwitch").y, rowY);
      EXPECT_DOUBLE_EQ(o.at("settingsShapesLabel").y, o.at("settingsMusicLabel").y);
      EXPECT_LT(o.at("settingsSoundSwitch").x, o.at("settingsShapesLabel").x);
      for (const char* zone : {"settingsMusicZone", "settingsSoundZone"})
        EXPECT_FALSE(o.g.app.find(zone)->hits(o.at("settingsShapesSwitch"))) << zone;
      o.g.app.audio().clearCalls();
      o.touch("settingsShapesZone");
      EXPECT_TRUE(o.g.game->settings.shapeMarks);
      EXPECT_EQ(sequenceOf(o, "settingsShapesSwitch"), "on");
      EXPECT_EQ(o.tones(), 1);
      // The music and sound settings must not move when the shapes zone is touched.
      EXPECT_TRUE(o.g.game->settings.musicOn);
      EXPECT_TRUE(o.g.game->settings.soundOn);
    }
    {
      Options o(device, false, docs.path().string());
      o.open();
      EXPECT_TRUE(o.g.game->settings.shapeMarks) << "the switch survives a restart";
      EXPECT_EQ(sequenceOf(o, "settingsShapesSwitch"), "on");
      o.touch("settingsShapesZone");
      EXPECT_FALSE(o.g.game->settings.shapeMarks);
    }
    // A third start shows that off is remembered as well as on.
    Options o(device, false, docs.path().string());
    o.open();
    EXPECT_EQ(sequenceOf(o, "settingsShapesSwitch"), "off");
  }
}

TEST(SettingsTest, WithOtherMusicPlayingTheMusicSwitchTurnsOnButPlaysNothing) {
  Options o("ipad", true);
  ASSERT_TRUE(o.g.game->settings.otherAudioPlaying);
  o.open();
  // Two touches turn the music off and on again, so the second one is where the game's own music
  // would begin.
  o.touch("settingsMusicZone");
  o.touch("settingsMusicZone");
  EXPECT_TRUE(o.g.game->settings.musicOn);
  EXPECT_EQ(sequenceOf(o, "settingsMusicSwitch"), "on");
  // The calls were not cleared in this test, so music started before the touches would be caught
  // too.
  for (const auto& call : o.g.app.audio().callsOf("play"))
    EXPECT_NE(call.channel, SoundPlayer::kMenuMusicChannel) << "no music of the game's own";
}

TEST(SettingsTest, ReopenedItShowsModesChangedElsewhere) {
  Options o;
  o.open();
  o.touch("settingsBackButton");
  // Gives the overlay time to leave and the menu time to return, so the options entry can be
  // touched again.
  o.g.app.advance(1200);
  // the pause menu switches the same fields
  o.g.game->settings.musicOn = false;
  o.g.game->settings.soundOn = false;
  // The settings were changed while the overlay was closed, so it has to read them afresh on
  // opening.
  o.touch("optionsZone");
  o.g.app.advance(500);
  EXPECT_EQ(sequenceOf(o, "settingsMusicSwitch"), "off");
  EXPECT_EQ(sequenceOf(o, "settingsSoundSwitch"), "off");
}

TEST(SettingsTest, PaletteEntryOpensThePanelSilentlyAndAndroidHasNone) {
  Options tablet;
  tablet.open();
  ASSERT_TRUE(tablet.g.shown("paletteLabel"));
  tablet.g.app.audio().clearCalls();
  tablet.touch("paletteButton");
  EXPECT_TRUE(tablet.app().palette.isShown());
  // Unlike help and about, which play one tone, this entry opens without a sound.
  EXPECT_EQ(tablet.tones(), 0);

  Options android("android");
  android.open();
  EXPECT_FALSE(android.g.shown("paletteLabel"));
  EXPECT_FALSE(android.g.shown("paletteButton"));
  auto separators = android.g.app.findAll("settingsSeparator");
  // Counts only the separators that show, because the search by name can also return hidden ones.
  EXPECT_EQ(std::count_if(separators.begin(), separators.end(),
                          [](const auto& s) { return platform::headless::HeadlessPlatform::isShown(*s); }),
            1);
  // what remains sits lower, in the room the palette leaves
  // (tops compared: a phone sets the word larger)
  EXPECT_NEAR(android.g.app.find("helpLabel")->contentBounds().yMin - tablet.g.app.find("helpLabel")->contentBounds().yMin,
              120, 1e-6);
  // The switch is compared by its centre; y grows downwards, so a difference of 120 means lower on
  // the phone.
  EXPECT_NEAR(android.at("settingsMusicSwitch").y - tablet.at("settingsMusicSwitch").y, 120, 1e-6);
}

TEST(SettingsTest, HelpAndAboutEntriesFlashAndSlideTheirPanelsIn) {
  struct Case {
    const char* entry;
    const char* panel;
  };
  for (const Case& c : {Case{"help", "helpPanel"}, Case{"about", "aboutPanel"}}) {
    SCOPED_TRACE(c.entry);
    Options o;
    o.open();
    auto panel = o.g.app.find(c.panel);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible) << "built hidden when the menu was created";
    o.g.app.audio().clearCalls();
    o.touch(std::string(c.entry) + "Button");
    // Read right after the touch, while the flash is still on; the panel is visible by then but
    // still to the right of its resting x of 25.
    EXPECT_LT(o.g.app.find(std::string(c.entry) + "Label")->alpha, 0.4) << "the entry flashes";
    EXPECT_EQ(o.tones(), 1);
    EXPECT_TRUE(panel->isVisible);
    EXPECT_GT(panel->x, 25);
    o.g.app.advance(600);
    EXPECT_DOUBLE_EQ(panel->x, 25);
    // the open panel takes the touches on it: the other entry beneath does not answer
    o.g.app.audio().clearCalls();
    // With help open the touch lands where the about entry lies, and the other way round. The
    // entry is still found by name, but the panel above it must take the touch, so nothing opens
    // and no tone plays.
    o.touch(std::string(c.entry) == "help" ? "aboutButton" : "helpButton");
    EXPECT_FALSE(std::string(c.entry) == "help" ? o.app().about.isOpen() : o.app().help.isOpen());
    EXPECT_EQ(o.tones(), 0);
  }
}
