/*
 * Runs a pause menu inside a headless game with simulated touches and time, and checks what it
 * leaves in the shared flags, the settings, the recorded audio calls and the display tree. A test
 * usually builds ShownPauseMenu, calls open() so that the flags are set and the slide is over,
 * then finds parts by name and touches their centres. The menu answers through flags.pauseChoice
 * and clears flags.overlayIsActive as it closes, while its panel is still sliding out. Time
 * therefore matters: checks made right after a touch see the close, and checks made 600 ms later
 * see the panel parked off screen.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "panels/PauseMenu.h"

using namespace hexlume;
using platform::headless::HeadlessPlatform;

namespace {

// Counts the recorded plays on channels above 0 whose file name contains "lumton". The record
// keeps growing, so callers compare with an earlier count or clear it first.
int tonePlays(HeadlessPlatform& app) {
  int n = 0;
  for (const auto& c : app.audio().callsOf("play"))
    if (c.channel > 0 && c.file.find("lumton") != std::string::npos) ++n;
  return n;
}

}  // namespace

// The game as a scene would find it, with the menu built and, after open(), slid in. The tests
// stay within the first two seconds, before start-up changes to the main menu.
struct ShownPauseMenu {
  // The game must stay declared before the menu: the menu is constructed from its platform,
  // settings, flags and sound, and members are destroyed in reverse order, so the menu goes while
  // these still exist.
  Game g;
  PauseMenu menu;
  explicit ShownPauseMenu(const std::string& device = "ipad") : g(device), menu(g.game->platform(), g.game->device, g.game->settings, g.game->flags, g.game->sound) { menu.preload(); }

  // What a game scene does when it pauses.
  void open(int side = 1) {
    // Starting from Continue makes a Retry or Quit answer visible as a change, and the raised
    // overlay flag gives the close something to clear.
    g.game->flags.pauseChoice = PauseChoice::Continue;
    g.game->flags.overlayIsActive = true;
    menu.show(side);
    // The slide is over after 600 ms, so callers can check the rest position and take touch points
    // at once.
    g.app.advance(600);
  }
  // Gives null for a name the panel does not hold. at(), tap() and switchShows() dereference the
  // result unchecked, so they need a name that exists.
  std::shared_ptr<platform::DisplayObject> part(const std::string& name) { return findIn(menu.panel(), name); }
  platform::Point at(const std::string& name) { return centreOf(*part(name)); }
  void tap(const std::string& name) {
    // The point comes from where the part is now, so a tap made in the middle of a slide would aim
    // at a passing position.
    auto p = at(name);
    g.app.touch(p.x, p.y);
    // The buttons act only when the touch ends, so a single frame after the touch may not be
    // enough to see the answer.
    g.app.frame();
    g.app.frame();
  }
  std::string switchShows(const std::string& name) {
    // The cast is unchecked: the named part must really be a Sprite, as the two switches are.
    return static_cast<platform::Sprite&>(*part(name)).sequence();
  }
};

TEST(PauseMenuTest, EachChoiceActsWhenTheTouchEndsAndLeavesItsAnswer) {
  struct Case {
    const char* button;
    const char* label;
    PauseChoice answer;
  };
  for (const Case& c : {Case{"continueButton", "continueLabel", PauseChoice::Continue}, Case{"retryButton", "retryLabel", PauseChoice::Retry},
                        Case{"menuButton", "menuLabel", PauseChoice::Quit}}) {
    SCOPED_TRACE(c.button);
    ShownPauseMenu m;
    m.open();
    // Counted after the opening, so that the difference below holds only what the button played.
    int tones = tonePlays(m.g.app);
    auto p = m.at(c.button);
    m.g.app.press(p.x, p.y);
    m.g.app.frame();
    // With the finger still down nothing may be decided. For the Continue button this flag is the
    // telling check, because its answer equals the value open() had already set.
    EXPECT_TRUE(m.g.game->flags.overlayIsActive) << "acted on the touch's beginning";
    EXPECT_EQ(m.g.game->flags.pauseChoice, PauseChoice::Continue);
    EXPECT_LT(m.part(c.label)->alpha, 1) << "the label flashes";
    m.g.app.release(p.x, p.y);
    m.g.app.frame();
    // One frame after the release the menu counts as closed and its answer is readable, long
    // before the panel has left the screen.
    EXPECT_FALSE(m.g.game->flags.overlayIsActive);
    EXPECT_EQ(m.g.game->flags.pauseChoice, c.answer);
    EXPECT_FALSE(m.menu.isOpen());
    EXPECT_EQ(tonePlays(m.g.app), tones + 1);
    m.g.app.advance(600);
    EXPECT_FALSE(m.menu.panel()->isVisible);
    // Once hidden, the panel is parked 250 units below the visible bottom edge, the place from
    // which the next opening slides up.
    EXPECT_DOUBLE_EQ(m.menu.panel()->y, m.g.p().screen().maxVisibleY + 250);
  }
}

TEST(PauseMenuTest, SlidesUpIntoViewWithEveryControlOnScreen) {
  struct Case {
    const char* device;
    double restY;
  };
  for (const Case& c : {Case{"ipad", 25}, Case{"iphone-tall", 250}}) {
    SCOPED_TRACE(c.device);
    ShownPauseMenu m(c.device);
    // The constructor has already called preload(), so this shows that building the menu does not
    // yet display it.
    EXPECT_FALSE(m.menu.panel()->isVisible);
    m.open();
    EXPECT_DOUBLE_EQ(m.menu.panel()->y, c.restY);
    platform::Bounds visible = m.g.p().screen().visible();
    // what the player sees; the touch areas around the switches may reach past the edge
    for (const char* name : {"continueLabel", "retryLabel", "menuLabel", "musicSwitch", "soundSwitch",
                             "musicCaption", "soundCaption"}) {
      SCOPED_TRACE(name);
      platform::Bounds b = m.part(name)->contentBounds();
      EXPECT_TRUE(shownOnScreen(m.part(name)));
      EXPECT_GE(b.yMin, visible.yMin);
      EXPECT_LE(b.yMax, visible.yMax);
      EXPECT_GE(b.xMin, visible.xMin);
      EXPECT_LE(b.xMax, visible.xMax);
    }
    // the switches lie in their touch areas
    EXPECT_TRUE(m.part("musicSwitchZone")->contentBounds().contains(m.at("musicSwitch")));
    // at() gives the centre of the switch, so it is this one point, not the whole switch, that has
    // to lie inside the zone.
    EXPECT_TRUE(m.part("soundSwitchZone")->contentBounds().contains(m.at("soundSwitch")));
  }
}

TEST(PauseMenuTest, CornerAreaClosesLikeContinueButNotInVersus) {
  ShownPauseMenu m;
  m.open();
  m.tap("pauseCorner");
  EXPECT_FALSE(m.menu.isOpen());
  EXPECT_FALSE(m.g.game->flags.overlayIsActive);
  EXPECT_EQ(m.g.game->flags.pauseChoice, PauseChoice::Continue);

  // A second fixture brings its own game, so nothing from the closed menu above carries over.
  ShownPauseMenu v;
  v.g.p().scenes().gotoScene("mpGame");
  v.g.app.frame();
  // Without this stop a failed scene change would run the rest against the ordinary menu, where
  // the corner does close.
  ASSERT_EQ(v.g.p().scenes().currentName(), "mpGame");
  v.open();
  platform::Point corner = v.at("pauseCorner");
  v.g.app.touch(corner.x, corner.y);
  // Nothing is expected to happen, so the touch gets 50 ms to play out instead of the two frames
  // of tap().
  v.g.app.advance(50);
  EXPECT_TRUE(v.menu.isOpen());
  EXPECT_TRUE(v.g.game->flags.overlayIsActive);
}

TEST(PauseMenuTest, TheTouchThatOpenedTheMenuDoesNotCloseItWhenItEnds) {
  ShownPauseMenu m;
  // The finger rests on the scene's pause button while the menu slides in beneath it.
  platform::Point button{m.g.p().screen().maxVisibleX - 100, m.g.p().screen().maxVisibleY - 75};
  m.g.app.press(button.x, button.y);
  m.g.app.frame();
  m.open();
  // The test proves something only if the finger lies over the corner area; if the layout moved it
  // away, the release would miss and the menu would stay open for the wrong reason.
  ASSERT_TRUE(m.part("pauseCorner")->contentBounds().contains(button));
  // The corner area gets the end of a touch whose beginning came before the menu was opened, and
  // must ignore it. The full touch further down, at the same point, does close the menu.
  m.g.app.release(button.x, button.y);
  m.g.app.frame();
  EXPECT_TRUE(m.menu.isOpen());
  m.g.app.touch(button.x, button.y);
  m.g.app.frame();
  m.g.app.frame();
  EXPECT_FALSE(m.menu.isOpen());
}

TEST(PauseMenuTest, ASecondHideDoesNothing) {
  ShownPauseMenu m;
  m.open();
  // hide() reports whether it closed the menu: true here, false for the call on the menu that is
  // already closed.
  EXPECT_TRUE(m.menu.hide());
  int tones = tonePlays(m.g.app);
  // Raised again so that a second hide() that cleared the flag would be noticed. The flag is
  // shared, and a closed menu must not take it from another overlay.
  m.g.game->flags.overlayIsActive = true;  // someone else's overlay now
  EXPECT_FALSE(m.menu.hide());
  m.g.app.frame();
  EXPECT_TRUE(m.g.game->flags.overlayIsActive);
  EXPECT_EQ(tonePlays(m.g.app), tones);
}

TEST(PauseMenuTest, ReopenedDuringItsSlideOutItStaysOpen) {
  ShownPauseMenu m;
  m.open();
  m.menu.hide();
  // After 200 ms the slide-out is still under way. If its ending were not called off by the
  // reopening, it would later hide the panel that has just come back.
  m.g.app.advance(200);
  m.open();
  EXPECT_TRUE(m.menu.panel()->isVisible);
  EXPECT_DOUBLE_EQ(m.menu.panel()->y, 25);
  // Being visible is not enough: the tap shows that the buttons answer again after the interrupted
  // close.
  m.tap("retryButton");
  EXPECT_EQ(m.g.game->flags.pauseChoice, PauseChoice::Retry);
}

TEST(PauseMenuTest, WhileOpenNothingBeneathTheMenuIsTouched) {
  ShownPauseMenu m;
  bool reached = false;
  // The rectangle is centred on (512, 700) and 100 high, so it spans y 650 to 750 and the touches
  // at (100, 700) fall on it.
  auto beneath = m.g.p().display().newRect(m.g.p().sceneLayer().get(), 512, 700, 1024, 100);
  // The assignment does two jobs: it records the touch and, being true, is also the listener's
  // return value.
  beneath->addTouchListener([&](const platform::TouchEvent&) { return reached = true; });
  m.open();
  m.g.app.touch(100, 700);  // on the panel, on no control
  m.g.app.advance(50);
  EXPECT_FALSE(reached);
  EXPECT_TRUE(m.menu.isOpen());
  m.menu.hide();
  m.g.app.touch(100, 700);
  m.g.app.advance(50);
  EXPECT_FALSE(reached) << "while it slides away the menu still covers the game";
  // By now 550 ms have passed since hide(), so the slide-out is over and the same touch gets
  // through to the game.
  m.g.app.advance(500);
  m.g.app.touch(100, 700);
  m.g.app.advance(50);
  EXPECT_TRUE(reached);
}

TEST(PauseMenuTest, SwitchesShowTheModesAndChangeThemWithSoundAndMusic) {
  struct Case {
    const char* name;
    bool music;
    const char* before;
    const char* after;
  };
  for (const Case& c : {Case{"music off", true, "on", "off"}, Case{"music on", true, "off", "on"},
                        Case{"sound off", false, "on", "off"}, Case{"sound on", false, "off", "on"}}) {
    SCOPED_TRACE(c.name);
    ShownPauseMenu m;
    // A reference to the live setting, so the check after the press reads what the menu wrote
    // there.
    bool& on = c.music ? m.g.game->settings.musicOn : m.g.game->settings.soundOn;
    // Set after preload() but before open(): the switches must take their look from the settings
    // when the menu opens, not when it is built.
    on = std::string(c.before) == "on";
    const char* sw = c.music ? "musicSwitch" : "soundSwitch";
    m.open();
    EXPECT_EQ(m.switchShows(sw), c.before);
    // Drops the calls made while opening, so that the counts below belong to the press alone.
    m.g.app.audio().clearCalls();
    platform::Point zone = m.at(std::string(sw) + "Zone");
    // The switches act on the press itself, unlike the three buttons, which wait for the release.
    m.g.app.press(zone.x, zone.y);
    m.g.app.frame();
    EXPECT_EQ(on, std::string(c.after) == "on");
    EXPECT_EQ(m.switchShows(sw), c.after);
    EXPECT_EQ(m.g.p().rememberedSoundSwitches(),
              (platform::SoundSwitches{m.g.game->settings.musicOn, m.g.game->settings.soundOn}))
        << "the platform keeps both switches for the next run";
    EXPECT_TRUE(m.menu.isOpen());
    // the tap tone sounds in both directions, also the last time before sound goes off
    EXPECT_EQ(tonePlays(m.g.app), c.music && !m.g.game->settings.soundOn ? 0 : 1);
    auto& audio = m.g.app.audio();
    if (c.music && std::string(c.after) == "on") {
      bool started = false;
      for (const auto& call : audio.callsOf("play")) started |= call.channel == SoundPlayer::kGameMusicChannel;
      EXPECT_TRUE(started);
      EXPECT_TRUE(audio.isChannelActive(SoundPlayer::kGameMusicChannel));
    } else if (c.music) {
      // Turning music off fades both the game and the menu channel to 0, whichever was playing,
      // hence two matching calls. Each comparison adds 0 or 1.
      int fadedOut = 0;
      for (const auto& call : audio.callsOf("fadeTo"))
        fadedOut += call.value == 0 && (call.channel == SoundPlayer::kGameMusicChannel ||
                                        call.channel == SoundPlayer::kMenuMusicChannel);
      EXPECT_EQ(fadedOut, 2);
    }
    m.g.app.release(zone.x, zone.y);
    m.g.app.frame();
    EXPECT_TRUE(m.menu.isOpen()) << "a switch does not close the menu";
  }
}

TEST(PauseMenuTest, VersusTurnsThePanelTowardsThePlayerWhoPaused) {
  struct Case {
    int side;
    double rotation, x, y;
  };
  // The two sides mirror each other: x is 17 to the right of the centre at 512 for side 1 (529)
  // and 17 to the left for side 2 (495), with opposite turns and opposite ends of the 768 high
  // canvas.
  for (const Case& c : {Case{1, 90, 529, 0}, Case{2, -90, 495, 768}}) {
    SCOPED_TRACE(c.side);
    ShownPauseMenu m;
    m.g.p().scenes().gotoScene("mpGame");
    // The scene change needs a frame to take effect, and it must be done before open(), since the
    // menu is laid out for versus as it is shown.
    m.g.app.frame();
    m.open(c.side);
    const auto& panel = *m.menu.panel();
    EXPECT_DOUBLE_EQ(panel.rotation, c.rotation);
    EXPECT_DOUBLE_EQ(panel.xScale, 0.75);
    EXPECT_DOUBLE_EQ(panel.x, c.x);
    EXPECT_DOUBLE_EQ(panel.y, c.y);
    auto second = m.g.app.find("pauseSecondPanel");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible);
    // The second card covers the other player's half to the screen's edge, its near edge under
    // the panel, so that a single card edge shows between the boards.
    const auto& screen = m.g.p().screen();
    const platform::Bounds own = m.g.app.find("pauseBackground")->contentBounds();
    const platform::Bounds other = m.g.app.find("pauseSecondBackground")->contentBounds();
    if (c.side == 1) {
      // For side 1 the other half is on the right: the second card reaches the right edge and
      // starts more than 50 units inside the panel's own card. Side 2 is the same with left and
      // right exchanged.
      EXPECT_GE(other.xMax, screen.maxVisibleX);
      EXPECT_LT(other.xMin, own.xMax - 50);
    } else {
      EXPECT_LE(other.xMin, screen.minVisibleX);
      EXPECT_GT(other.xMax, own.xMin + 50);
    }
    EXPECT_LE(other.yMin, screen.minVisibleY);
    EXPECT_GE(other.yMax, screen.maxVisibleY);
    m.tap("menuButton");
    EXPECT_EQ(m.g.game->flags.pauseChoice, PauseChoice::Quit);
    m.g.app.advance(600);
    // In versus the panel leaves sideways, to the edge of the player who paused, and parks 250
    // units beyond it instead of below the screen.
    EXPECT_DOUBLE_EQ(panel.x, c.side == 1 ? screen.minVisibleX - 250 : screen.maxVisibleX + 250);
    EXPECT_FALSE(second->isVisible);
  }
}

TEST(PauseMenuScreens, LooksRight) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    ShownPauseMenu m(device);
    m.open();
    // Only the writing of the picture is checked; how it looks has to be judged by opening the
    // file.
    EXPECT_TRUE(m.g.app.screenshot(screenshotPath(std::string("pause-") + device)));
  }
  ShownPauseMenu v;
  v.g.p().scenes().gotoScene("mpGame");
  v.g.app.frame();
  v.open(1);
  EXPECT_TRUE(v.g.app.screenshot(screenshotPath("pause-versus-ipad")));
}

// A menu that goes in the middle of its slide leaves nothing behind that calls it: its tweens
// end without completion and its buttons no longer answer (under the sanitizer build a call
// on the destroyed menu would stop the test).
TEST(PauseMenuTest, AMenuThatGoesWhileItSlidesLeavesNoCallbackBehind) {
  Game g("ipad");
  // Held by pointer instead of in ShownPauseMenu, so that the menu can be destroyed while the game
  // runs on.
  auto menu = std::make_unique<PauseMenu>(g.game->platform(), g.game->device, g.game->settings, g.game->flags, g.game->sound);
  menu->preload();
  g.game->flags.overlayIsActive = true;
  menu->show();
  g.app.advance(100);
  // This shared pointer keeps the button itself alive beyond the menu, so a listener left on it
  // could still be reached.
  std::shared_ptr<platform::DisplayObject> retry = findIn(menu->panel(), "retryButton");
  ASSERT_TRUE(retry);
  platform::Point at = centreOf(*retry);
  menu.reset();
  // Long enough for the interrupted slide to have ended, so that a completion left behind would
  // have been called by now.
  g.app.advance(1000);
  g.app.touch(at.x, at.y);
  g.app.advance(100);
  EXPECT_EQ(g.game->flags.pauseChoice, PauseChoice::Continue);
  EXPECT_TRUE(g.game->flags.overlayIsActive);
}

// The game beneath learns of the close from the notices it gave with the opening: leaving as the
// menu closes, gone once it has slid away; an opening's notices end with the next opening.
TEST(PauseMenuTest, TellsTheOpenerOfItsCloseAndOfItsSlideOutsEnd) {
  ShownPauseMenu m;
  int leaving = 0, gone = 0;
  // Opens by hand instead of with ShownPauseMenu::open(), which passes no notices to show().
  auto open = [&] {
    m.g.game->flags.overlayIsActive = true;
    m.menu.show(1, {.leaving = [&] { ++leaving; }, .gone = [&] { ++gone; }});
    m.g.app.advance(600);
  };
  open();
  EXPECT_EQ(leaving + gone, 0) << "told while it stays open";
  m.tap("retryButton");
  EXPECT_EQ(leaving, 1);
  EXPECT_EQ(gone, 0) << "gone while the panel still covers the game";
  m.g.app.advance(600);
  EXPECT_EQ(gone, 1);
  // The cover ends together with the gone notice, not with the leaving notice at the moment of the
  // tap.
  EXPECT_FALSE(m.menu.coversTheGame());

  open();
  m.menu.hide();
  m.g.app.advance(200);
  m.menu.show(1, {});  // reopened during its slide-out by someone who asks for no notices
  m.g.app.advance(600);
  // The hide() before the reopening raised leaving from 1 to 2, while gone stays at 1 because that
  // slide-out never reached its end.
  EXPECT_EQ(leaving, 2);
  EXPECT_EQ(gone, 1) << "a slide-out that was cut short is never gone";
  EXPECT_TRUE(m.menu.hide());
  m.g.app.advance(600);
  EXPECT_EQ(leaving, 2) << "an earlier opening's notices heard the later close";
  EXPECT_EQ(gone, 1);
}
