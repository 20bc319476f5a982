/*
 * Plays the help and about panels through touches, keys and simulated time, and reads back what
 * shows, sounds and opens. A typical test builds a fresh Options game on a named device, opens a
 * panel through the options overlay, acts, and advances the clock before checking where things
 * rest. For the slide strip, turnTo reaches a starting slide by the arrows, drag moves one finger
 * with given timing, and expectRestsOn checks the settled strip. Flashes and drags in progress are
 * checked a frame after the touch, before time is advanced.
 */
#include <algorithm>

#include "menu/settings_overlay/HelpSlidesProbe.h"
#include "menu/settings_overlay/SettingsFixture.h"
#include "state/Links.h"

namespace {

struct Step {
  double dx, ms;  // the finger moves by dx after ms
};

// One finger on the help strip: down at (x, y), the steps, and up where it is.
void drag(Options& o, double x, double y, const std::vector<Step>& steps, double dy = 0) {
  o.g.app.press(x, y);
  o.g.app.frame();
  for (const Step& s : steps) {
    // Time passes before the move, so dx over ms sets the finger's speed: {-60, 50} is 1.2 units
    // per ms, {-40, 200} only 0.2.
    o.g.app.advance(s.ms);
    // The steps add up in x, while dy is one fixed offset from the press height that applies to
    // the moves and the release alike.
    x += s.dx;
    o.g.app.move(x, y + dy);
    o.g.app.frame();
  }
  o.g.app.release(x, y + dy);
  o.g.app.frame();
}

// Turns the open help panel to a slide with its arrows, the shorter way round, as a player would.
void turnTo(Options& o, int index) {
  const hexlume::HelpSlidesProbe slides(o.app().help);
  const int ahead = index - slides.index(), round = slides.lastIndex() + 1;
  // Adding round before the remainder keeps it from going negative. With six slides, going from 0
  // to 5 gives forward 5 and 1 step backward, so the previous arrow is touched once; from 5 to 0
  // gives (-5 + 6) % 6 = 1 step forward.
  const int forward = (ahead + round) % round;
  // A tie goes forward, and a target that is already showing gives forward 0, so the loop touches
  // nothing.
  const bool next = forward <= round - forward;
  for (int k = next ? forward : round - forward; k > 0; --k) {
    o.touch(next ? "helpNextButtonZone" : "helpPrevButtonZone");
    // Lets one slide change finish before the next touch.
    o.g.app.advance(600);
  }
  // A fatal assertion leaves only this helper; the calling test still runs on from the wrong
  // slide.
  ASSERT_EQ(slides.index(), index);
}

// Call it only after the strip has had time to settle: the offset and the alphas are compared as
// resting values, and a strip still gliding would fail.
void expectRestsOn(Options& o, int index) {
  const hexlume::HelpSlidesProbe slides(o.app().help);
  EXPECT_EQ(slides.index(), index);
  // The offset counts in window widths, so a strip resting on slide 3 stands at 3.
  EXPECT_DOUBLE_EQ(slides.stripOffset(), index);
  for (int k = 0; k <= slides.lastIndex(); ++k) {
    EXPECT_DOUBLE_EQ(o.g.app.find("helpSlide" + std::to_string(k))->alpha, k == index ? 1 : 0) << k;
    EXPECT_DOUBLE_EQ(o.g.app.findAll("slideDot")[k]->alpha, k == index ? 1 : 0.3) << k;
  }
}

}  // namespace

TEST(HelpTest, DragsFlicksAndPullsTurnTheSlidesAsAPlayerExpects) {
  struct Case {
    const char* name;
    const char* device;
    int from;
    std::vector<Step> steps;
    int to;
    // Start of the drag. Cases that leave it out press at 600; the 310 drag to the right starts at
    // 400 and ends at 710, because from 600 it would reach 910 and run off the window.
    double startX = 600;
  };
  // Speed or distance can turn a slide. A leftward move of 120 turns it when made in 100 ms and
  // snaps back when it takes 600 ms. Slow drags need half of the 600 wide window: 310 turns, 280
  // does not. Unlike the arrows, a drag does not wrap, so a left flick on slide 5 stays there.
  const std::vector<Case> cases = {
      {"a quick flick of 120 to the left", "ipad", 0, {{-60, 50}, {-60, 50}}, 1},
      {"a slow drag of 120 to the left snaps back", "ipad", 0, {{-40, 200}, {-40, 200}, {-40, 200}}, 0},
      {"a slow drag of 310 to the right", "ipad", 3, {{0, 100}, {100, 100}, {100, 100}, {110, 200}}, 2, 400},
      {"a slow drag that runs off the window's right edge short of half a slide", "ipad", 3,
       {{0, 100}, {100, 100}, {100, 100}, {110, 200}}, 3},
      {"a slow pull to the right from slide 3 short of half a slide", "ipad", 3, {{100, 200}, {100, 200}, {80, 200}}, 3},
      {"a flick on the first slide that ends leftwards", "ipad", 0, {{150, 50}, {-10, 30}}, 0},
      {"a flick to the right on the last slide", "ipad", 5, {{150, 50}}, 4},
      {"a flick to the left on the last slide", "ipad", 5, {{-150, 50}}, 5},
      {"a quick flick of 120 on a phone", "iphone-tall", 0, {{-60, 50}, {-60, 50}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o(c.device);
    o.openHelp();
    turnTo(o, c.from);
    o.g.app.advance(600);
    // The probe holds a reference to the viewer, so this one, made before the drag, reads the
    // state after it.
    const hexlume::HelpSlidesProbe slides(o.app().help);
    drag(o, c.startX, 355, c.steps);
    EXPECT_FALSE(slides.dragging());
    o.g.app.advance(600);
    expectRestsOn(o, c.to);
  }
}

TEST(HelpTest, PullingPastTheFirstSlideMovesTheStripAtAThirdOfTheFinger) {
  Options o;
  o.openHelp();
  const hexlume::HelpSlidesProbe slides(o.app().help);
  o.g.app.press(600, 355);
  o.g.app.frame();
  o.g.app.move(700, 355);
  o.g.app.frame();
  // The finger's 100 units move the strip by 30, which is 0.05 of the 600 wide window. The sign is
  // negative because the strip stands to the right of its rest on slide 0.
  EXPECT_NEAR(slides.stripOffset(), -0.3 * 100 / 600, 1e-9);
  EXPECT_TRUE(slides.dragging());
  o.g.app.advance(400);
  o.g.app.release(700, 355);
  // After the release the strip has to glide back, since no slide lies before the first.
  o.g.app.advance(600);
  expectRestsOn(o, 0);
}

TEST(HelpTest, AFingerThatSlipsOffTheWindowEndsTheDragThere) {
  Options o;
  o.openHelp();
  const hexlume::HelpSlidesProbe slides(o.app().help);
  o.g.app.press(600, 355);
  o.g.app.frame();
  o.g.app.move(480, 355);
  o.g.app.frame();
  // The finger has gone 130 units left by now, short of half a slide, so the turn to slide 1
  // checked below comes from its speed.
  o.g.app.move(470, 200);  // above the window
  o.g.app.frame();
  EXPECT_FALSE(slides.dragging());
  o.g.app.move(300, 600);  // further moves of that finger do nothing
  o.g.app.frame();
  o.g.app.release(300, 600);
  o.g.app.advance(600);
  expectRestsOn(o, 1);
  EXPECT_TRUE(o.app().help.isOpen()) << "the drag's end is no touch on the panel";
}

TEST(HelpTest, ArrowsStepRoundTheEndsAndSayWhereTheyAre) {
  struct Case {
    int from;
    const char* arrow;
    int to;
    const char* line;
  };
  // The first two cases cross the ends of the six slides, 5 to 0 and 0 to 5; the other two are
  // plain steps from the middle.
  for (const Case& c : {Case{5, "helpNextButtonZone", 0, "gotoNext. slideIndex = 0"},
                        Case{0, "helpPrevButtonZone", 5, "gotoPrev. slideIndex = 5"},
                        Case{2, "helpNextButtonZone", 3, "gotoNext. slideIndex = 3"},
                        Case{2, "helpPrevButtonZone", 1, "gotoPrev. slideIndex = 1"}}) {
    SCOPED_TRACE(c.line);
    for (const char* device : {"ipad", "iphone-tall"}) {
      SCOPED_TRACE(device);
      Options o(device);
      o.openHelp();
      turnTo(o, c.from);
      o.g.app.advance(600);
      // Only the touch under test runs inside the capture. The arrows turnTo used have written
      // their own lines before it, and those must not be able to satisfy the search.
      std::string console = o.consoleOf([&] { o.touch(c.arrow); });
      EXPECT_NE(console.find(c.line), std::string::npos) << console;
      o.g.app.advance(600);
      expectRestsOn(o, c.to);
      EXPECT_TRUE(o.app().help.isOpen());
    }
  }
}

TEST(HelpTest, ATouchLeftOfTheCloseLineClosesThePanelAndAnyTouchIsTaken) {
  struct Case {
    const char* device;
    double x;
    bool closes;
  };
  // The close line depends on the device: x 250 leaves the panel open on the tablet but closes it
  // on both phones.
  for (const Case& c : {Case{"ipad", 150, true}, Case{"ipad", 250, false}, Case{"iphone-tall", 250, true},
                        Case{"iphone-tall", 350, false}, Case{"android", 250, true}}) {
    SCOPED_TRACE(std::string(c.device) + " x " + std::to_string(c.x));
    Options o(c.device);
    o.openHelp();
    o.g.app.audio().clearCalls();
    o.g.app.press(c.x, 740);
    o.g.app.frame();
    // Checked while the finger is still down: the panel closes on the press, not on the release.
    EXPECT_EQ(o.app().help.isOpen(), !c.closes);
    // The tone belongs to closing. A touch that leaves the panel open is silent.
    EXPECT_EQ(o.tones(), c.closes ? 1 : 0);
    o.g.app.release(c.x, 740);
    o.g.app.advance(600);
    auto panel = o.app().help.panel();
    if (c.closes) {
      // A closed panel is parked 175 past the right edge of the visible area, and an open one
      // rests at x 25.
      EXPECT_DOUBLE_EQ(panel->x, o.g.p().screen().maxVisibleX + 175);
      EXPECT_FALSE(shownOnScreen(o.g.app.find("helpTitle")));
    } else {
      EXPECT_DOUBLE_EQ(panel->x, 25);
    }
    EXPECT_EQ(o.g.p().scenes().overlayName(), "popSettings") << "the options stay under the panel";
    // Closing the panel returns to the options, so the overlay flag has to stay set.
    EXPECT_TRUE(o.g.game->flags.overlayIsActive);
  }
}

// After the slides were turned, the first slide's drag area lies beside the window, over
// B A C K: the window clips it, so the tap, Escape and the back key all close the panel.
TEST(HelpTest, AfterASlideChangeBackClosesThePanelWhicheverWayItIsAsked) {
  // The ways are functions that take the game, because the loop below builds a new one for each
  // pairing of device and way.
  struct Case {
    const char* way;
    std::function<void(Options&)> ask;
  } ways[] = {
      {"a tap on B A C K", [](Options& o) { o.touch("helpBackStrip"); }},
      {"Escape", [](Options& o) { o.g.app.keys({platform::scancode::escape}); }},
      {"the back key", [](Options& o) { o.g.app.key(platform::Key::back); }},
  };
  for (const char* device : {"ipad", "iphone-tall"}) {
    for (const auto& c : ways) {
      SCOPED_TRACE(std::string(device) + ", " + c.way);
      Options o(device);
      o.openHelp();
      o.touch("helpNextButtonZone");
      o.g.app.advance(600);
      // Without the slide change the drag area would still lie in the window and the case would
      // not be tested.
      ASSERT_EQ(hexlume::HelpSlidesProbe(o.app().help).index(), 1);
      c.ask(o);
      o.g.app.advance(600);
      EXPECT_FALSE(o.app().help.isOpen());
      EXPECT_FALSE(shownOnScreen(o.g.app.find("helpTitle")));
      EXPECT_EQ(o.g.p().scenes().overlayName(), "popSettings") << "the options stay under the panel";
    }
  }
}

TEST(HelpTest, ReopenedThePanelKeepsItsSlide) {
  Options o;
  o.openHelp();
  o.touch("helpNextButtonZone");
  o.g.app.advance(600);
  // A press at x 100 is left of the tablet's close line, so this closes the panel.
  o.g.app.touch(100, 740);
  o.g.app.advance(600);
  // The options overlay stayed open beneath, so its help entry can be touched again without going
  // through the menu.
  o.touch("helpButton");
  o.g.app.advance(600);
  expectRestsOn(o, 1);
}

// The slide window, enlarged on phones, stays centred under the rules that frame it, and the
// arrows beside it keep clear of the power-up icon in it.
TEST(HelpTest, TheSlideWindowSitsUnderItsRulesClearOfTheArrows) {
  for (const char* device : {"ipad", "iphone", "iphone-tall", "android"}) {
    SCOPED_TRACE(device);
    Options o(device);
    o.openHelp();
    const platform::Bounds rule = o.g.app.findAll("helpRule").front()->contentBounds();
    // The panel has just opened on slide 0, so the first drag area is the one lying in the window.
    const platform::Bounds window = o.g.app.findAll("slideDragArea").front()->contentBounds();
    EXPECT_NEAR((window.xMin + window.xMax) / 2, (rule.xMin + rule.xMax) / 2, 1);
    const platform::Bounds icon = o.g.app.findAll("helpIconBase").front()->contentBounds();
    // The two arrows are held to different marks: the left one ends at least 20 before the icon,
    // while the right one may begin right at the window's edge.
    EXPECT_LE(o.g.app.find("helpPrevButton")->contentBounds().xMax + 20, icon.xMin);
    EXPECT_GE(o.g.app.find("helpNextButton")->contentBounds().xMin, window.xMax);
  }
}

// Every device keeps its "T I P S" heading over the combo tip; only iOS, whose multitasking
// gestures swallow a four-finger combo, is told where to switch them off.
TEST(HelpTest, TheMultitaskingTipShowsOnlyOnIos) {
  // Before a monitor the two lines in the gestures' place name the keys instead.
  struct Case {
    const char* device;
    std::size_t tips;
    bool ios;
    const char* firstTip;
  } cases[] = {
      {"ipad", 4, true, "D O  C O M B O S  B Y  T A P P I N G  M U L T I P L E"},
      {"iphone-tall", 4, true, "D O  C O M B O S  B Y  T A P P I N G  M U L T I P L E"},
      {"android", 2, false, "D O  C O M B O S  B Y  T A P P I N G  M U L T I P L E"},
      {"desktop", 4, false, "D O  C O M B O S  B Y  P R E S S I N G  T I L E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Options o(c.device);
    o.openHelp();
    std::vector<std::string> shown;
    for (auto& tip : o.g.app.findAll("helpTip"))
      if (platform::headless::HeadlessPlatform::isShown(*tip))
        shown.push_back(std::static_pointer_cast<platform::Text>(tip)->text());
    EXPECT_EQ(shown.size(), c.tips);
    EXPECT_EQ(shown.front(), c.firstTip);
    // The flag stands for a count here: the gestures line must appear exactly once on iOS and not
    // at all elsewhere.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "D I S A B L E  M U L T I T A S K I N G  G E S T U R E S"), c.ios);
    auto heading = o.g.app.find("helpTips");
    ASSERT_TRUE(shownOnScreen(heading));
    // one line tells where to switch the shape marks on, below the other tips and on screen
    auto shapes = o.g.app.find("helpShapesTip");
    ASSERT_TRUE(shownOnScreen(shapes));
    EXPECT_EQ(std::static_pointer_cast<platform::Text>(shapes)->text(),
              "S H A P E S  I N  O P T I O N S  M A R K  E V E R Y  C O L O R");
    const platform::Bounds b = shapes->contentBounds();
    EXPECT_LE(b.yMax, o.g.p().screen().maxVisibleY);
    for (auto& tip : o.g.app.findAll("helpTip"))
      if (shownOnScreen(tip)) {
        // One unit of overlap is tolerated here and below, so text boxes that just touch still
        // pass.
        EXPECT_GT(tip->contentBounds().yMin, heading->contentBounds().yMax - 1);
        EXPECT_GT(b.yMin, tip->contentBounds().yMax - 1);
      }
  }
}

TEST(AboutTest, ALinkAsksFirstAndOpensItsPageOnlyOnYes) {
  // The question names the system's browser; in a browser page, the tab the link opens in.
  struct Case {
    const char* device;
    const char* pageAddress;
    const char* before;
    const char* after;
  };
  // The third case is a browser page although its device is a tablet: the page address decides the
  // wording of the question.
  for (const Case& c : {Case{"ipad", "", "Do you want to open Safari (", ") ?"},
                        Case{"android", "", "Do you want to open the web browser (", ") ?"},
                        Case{"ipad", "https://play.example/hexlume/", "Do you want to open ", " in a new tab ?"}}) {
    SCOPED_TRACE(std::string(c.device) + " " + c.pageAddress);
    Options o(c.device, false, {}, c.pageAddress);
    o.openAbout();
    const auto links = hexlume::AboutPanel::links();
    auto zones = o.g.app.findAll("aboutLink");
    // Zones and links are paired by index below, so their counts must agree first.
    ASSERT_EQ(zones.size(), links.size());
    for (std::size_t k = 0; k < links.size(); ++k) {
      SCOPED_TRACE(links[k].label);
      ASSERT_TRUE(o.g.app.findText(links[k].display)) << "the row writes its address";
      for (int button : {1, 2}) {
        // Emptied for each answer, so a question logged for an earlier touch cannot pass for this
        // one.
        o.trace.clear();
        platform::Point at = centreOf(*zones[k]);
        o.g.app.touch(at.x, at.y);
        o.g.app.advance(50);
        auto& native = o.g.p().native();
        ASSERT_TRUE(native.alertOpen());
        EXPECT_EQ(native.alertTitle(), "More Korvani");
        EXPECT_EQ(native.alertButtons(), (std::vector<std::string>{"NO", "YES"}));
        const std::string message = c.before + links[k].shortAddress + c.after;
        bool said = false;
        for (const auto& line : o.trace) said |= line.find(message) != std::string::npos;
        EXPECT_TRUE(said) << message;
        // The list of opened pages grows over the whole loop, so the answer is judged by the
        // change: one more for YES, none for NO.
        const std::size_t before = o.g.app.openedURLs.size();
        // Buttons count from 1 in the order of the titles, so 1 is NO and 2 is YES.
        ASSERT_TRUE(native.pressAlertButton(button));
        o.g.app.advance(50);
        if (button == 2) {
          ASSERT_EQ(o.g.app.openedURLs.size(), before + 1);
          EXPECT_EQ(o.g.app.openedURLs.back(), "https://www." + links[k].shortAddress);
        } else {
          EXPECT_EQ(o.g.app.openedURLs.size(), before);
        }
        // Either answer returns to the about panel, with the options still beneath it.
        EXPECT_TRUE(o.app().about.isOpen());
        EXPECT_EQ(o.g.p().scenes().overlayName(), "popSettings");
      }
    }
  }
}

TEST(AboutTest, EveryTouchFlashesBackAndOnlyTheLeftSideCloses) {
  struct Case {
    const char* device;
    double x;
    bool closes;
  };
  for (const Case& c : {Case{"ipad", 600, false}, Case{"ipad", 120, true}, Case{"iphone-tall", 250, true},
                        Case{"ipad", 250, false}}) {
    SCOPED_TRACE(std::string(c.device) + " x " + std::to_string(c.x));
    Options o(c.device);
    o.openAbout();
    o.g.app.audio().clearCalls();
    o.g.app.press(c.x, 740);
    o.g.app.frame();
    // Read one frame after the press, while the strip is still dimmed; 1300 ms later it must be
    // back at full alpha, whether or not the panel closed.
    EXPECT_LT(o.g.app.find("aboutBackStrip")->alpha, 0.4) << "the strip flashes";
    EXPECT_EQ(o.app().about.isOpen(), !c.closes);
    EXPECT_EQ(o.tones(), c.closes ? 1 : 0);
    o.g.app.release(c.x, 740);
    o.g.app.advance(1300);
    EXPECT_DOUBLE_EQ(o.g.app.find("aboutBackStrip")->alpha, 1);
    EXPECT_DOUBLE_EQ(o.app().about.panel()->x, c.closes ? o.g.p().screen().maxVisibleX + 175 : 25);
  }
}

TEST(AboutTest, AddressesAreWrittenInSpacedCapitals) {
  EXPECT_EQ(hexlume::AboutPanel::spacedCapitals("korvani.com/support"), "K O R V A N I . C O M / S U P P O R T");
  // This row shows a handle, so an at sign and a space come before the spaced letters.
  EXPECT_EQ(hexlume::AboutPanel::links()[1].display, "@ " + hexlume::AboutPanel::spacedCapitals(hexlume::links::kAboutTwitterHandle));
}

// A phone shows the canvas smaller than a tablet: the options, about and help words are set
// larger there, and every one still ends inside the visible area.
TEST(OptionsWords, PhonesSetThemLargerAndKeepThemOnScreen) {
  // Measures the first object of that name, which must exist and be a text, since the cast is
  // unchecked.
  auto sizeOf = [](Options& o, const std::string& name) {
    return std::static_pointer_cast<platform::Text>(o.g.app.findAll(name).front())->size();
  };
  const char* const settingsWords[] = {"settingsMusicLabel", "helpLabel"};
  const char* const panelWords[] = {"aboutCreditName", "aboutLinkText", "helpTip", "helpHeading"};
  Options tablet("ipad");
  tablet.openHelp();
  for (const char* device : {"iphone", "iphone-tall", "android"}) {
    SCOPED_TRACE(device);
    Options phone(device);
    // Opening help passes through the options, and the about panel is already built though hidden,
    // so words of all three can be measured.
    phone.openHelp();
    for (const char* name : settingsWords) EXPECT_GE(sizeOf(phone, name), 1.2 * sizeOf(tablet, name)) << name;
    // The small allowance lets a size of exactly 1.15 times the tablet's pass despite rounding.
    for (const char* name : panelWords) EXPECT_GE(sizeOf(phone, name), 1.15 * sizeOf(tablet, name) - 1e-9) << name;
    const platform::ScreenMetrics& m = phone.g.p().screen();
    for (const char* name : {"helpTip", "helpShapesTip", "helpHeading", "helpTips"})
      for (auto& word : phone.g.app.findAll(name))
        if (shownOnScreen(word)) {
          const platform::Bounds b = word->contentBounds();
          EXPECT_LE(b.xMax, m.maxVisibleX) << name;
          EXPECT_LE(b.yMax, m.maxVisibleY) << name;
        }
  }
}

// Before a monitor the tips speak of the keys, and of the pad's buttons once one is plugged
// in; the lines fit the panel. A tablet keeps its fingers and gestures.
TEST(HelpTest, OnTheDesktopTheTipsNameTheKeysAndThePadsButtons) {
  struct Case {
    const char* device;
    int pads;
    const char* first;
    const char* third;
  } cases[] = {
      {"desktop", 0, "D O  C O M B O S  B Y  P R E S S I N G  T I L E",
       "A R R O W S  A N D  T A B  M O V E ,  R E T U R N  P R E S S E S ,"},
      {"desktop", 1, "D O  C O M B O S  B Y  P R E S S I N G  T I L E",
       "P A D :  H O L D  R B ,  M A R K  T I L E S  W I T H  A ,"},
      {"ipad", 1, "D O  C O M B O S  B Y  T A P P I N G  M U L T I P L E",
       "D I S A B L E  M U L T I T A S K I N G  G E S T U R E S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " with " + std::to_string(c.pads) + " pads");
    Options o(c.device);
    // The pad is plugged in before the panel opens, so the tips are already chosen for it when
    // they are read.
    o.g.p().gamepads().setConnected(c.pads);
    o.openHelp();
    o.g.app.advance(600);
    auto tips = o.g.app.findAll("helpTip");
    // Fatal, because tips 0 and 2 are read by index next.
    ASSERT_EQ(tips.size(), 4u);
    EXPECT_EQ(std::static_pointer_cast<platform::Text>(tips[0])->text(), c.first);
    EXPECT_EQ(std::static_pointer_cast<platform::Text>(tips[2])->text(), c.third);
    for (auto& tip : tips) EXPECT_LE(tip->contentBounds().xMax, o.g.p().screen().maxVisibleX) << tip->name;
    // The pad count is part of the name, so the two desktop pictures do not overwrite each other.
    o.g.app.screenshot(screenshotPath(std::string("help-tips-") + c.device + "-" + std::to_string(c.pads)));
  }
}
