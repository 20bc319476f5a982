/*
 * Builds the panel's lettering and link rows a single time, then moves the finished group in and
 * out of view. A press on a row travels from its touch zone to a native alert, and the address is
 * opened only from the alert's answer. The flag open_ ties the rest together: the sheet, the link
 * zones and the back action all decline while it is false, so a built but hidden panel takes
 * nothing. Callbacks are wrapped by life_, and the layout must exist before anything can slide or
 * flash.
 */
#include "panels/AboutPanel.h"

#include <cctype>
#include <iostream>

#include "panels/SidePanel.h"
#include "ui/Labels.h"
#include "state/Links.h"
#include "sprites/Sprites.h"

namespace hexlume {

using platform::Easing;
using platform::TouchEvent;
using platform::TouchPhase;

namespace {

constexpr double kCx = 512, kCy = 384;
constexpr double kShownX = 25, kHiddenOffset = 25, kClosedOffset = 175;
constexpr double kPhoneTextScale = 1.2;

struct Credit {
  const char* who;
  const char* role;
};
// Who made the game, as the panel credits them.
constexpr Credit kCredits[] = {
    {"K O R V A N I", "I D E A  A N D  C O D E"},
    {"L U M E N W O R K S", "D E S I G N"},
    {"H E X T O N E", "M U S I C"},
    {"K O R V A N I", "G A M E  D I R E C T O R"},
};

}  // namespace

std::string AboutPanel::spacedCapitals(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The separator goes before each character but the first, so a space in the text becomes
    // three: "a b" gives "A   B".
    if (!out.empty()) out += ' ';
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
    // behaviour is undefined.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::vector<AboutPanel::Link> AboutPanel::links() {
  using namespace links;
  // The Twitter row is the one whose display is not its address in capitals: it shows the handle
  // after "@ ", while the dialog still gets the address.
  return {
      {"W E B S I T E", spacedCapitals(kAboutWebsite), kAboutWebsite},
      {"T W I T T E R", "@ " + spacedCapitals(kAboutTwitterHandle), kAboutTwitter},
      {"Y O U T U B E", spacedCapitals(kAboutYoutube), kAboutYoutube},
      {"F A C E B O O K", spacedCapitals(kAboutFacebook), kAboutFacebook},
      {"S U P P O R T", spacedCapitals(kAboutSupport), kAboutSupport},
  };
}

AboutPanel::AboutPanel(platform::Platform& platform, const DeviceLayout& device, SoundPlayer& sound)
    : p_(platform), device_(device), sound_(sound) {}

double AboutPanel::closeThreshold() const { return device_.isPhoneClass() ? 300 : 200; }

std::shared_ptr<platform::Text> AboutPanel::text(const std::string& s, double x, double y, double size, int grey,
                                               const std::string& name) {
  // The text becomes a child of panel_, so the panel has to be built before this is called.
  return sidePanelText(p_, panel_.get(), s, x, y, size, grey, name);
}

void AboutPanel::preload() {
  if (panel_) return;
  sheet_ = sprites::loadSheet(p_);
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& screen = p_.screen();
  const DeviceClass device = device_.deviceClass;
  const bool phone = device_.isPhoneClass();

  const double bgX = sidePanelX(device, kCx);
  panel_ = buildSidePanel(p_, "about", bgX, kHiddenOffset, life_([this](const TouchEvent& e) { return hide(e); }));

  auto title = sprites::frameImage(p_, panel_.get(), sheet_, "LUM-weiss");
  title->name = "aboutTitle";
  title->anchorX = 0;
  title->x = 200;
  title->y = 100;
  for (double y : {185.0, 475.0}) {
    auto rule = d.newLine(panel_.get(), {200, y}, {300, y});
    rule->name = "aboutRule";
    rule->strokeWidth = 1;
  }

  // A phone shows the canvas smaller than a tablet: its words are larger, within the rules.
  const double scale = phone ? kPhoneTextScale : 1;
  // The four credits stand at 250, 300, 350 and 400, clear of the rule at 475.
  double y = 250;
  for (const Credit& c : kCredits) {
    auto who = text(c.who, 200, y, 30 * scale, 255, "aboutCreditName");
    // The role starts 20 units after the name's measured width, so the name has to be created
    // first.
    text(c.role, 200 + who->width() + 20, y, 30 * scale, 100, "aboutCreditRole");
    y += 50;  // the larger words still end above the rule
  }

  // Five rows reach down to 680, or to 696 with the phone's wider step of 44. The zones are 40
  // high, so at a step of 40 they meet without overlapping.
  y = 520;
  for (const Link& link : links()) {
    auto shown = text(link.display, 200, y, 20 * scale, 255, "aboutLinkText");
    text(link.label, 200 + shown->width() + 20, y, 20 * scale, 100, "aboutLinkLabel");
    auto zone = sprites::frameImage(p_, panel_.get(), sheet_, "btnHitzone", 600, 40);
    zone->name = "aboutLink";
    zone->x = kCx - 20;
    zone->y = y + shown->height() / 2;
    zone->keyRole = platform::KeyRole::button;
    // The listener keeps its own copy, since the vector from links() is gone once the loop ends.
    std::string address = link.shortAddress;
    zone->addTouchListener(life_([this, address](const TouchEvent& e) {
      // A closed panel lets the touch pass; an open one takes each phase but asks only at the
      // start, so one press brings one dialog.
      if (!open_) return false;
      if (e.phase == TouchPhase::began) linkPressed(address);
      return true;
    }));
    // A little more room between the larger lines, and the panel below the last one is
    // still free for the touch that closes it.
    y += phone ? 44 : 40;
  }

  back_ = d.newText(panel_.get(), "B A C K", 0, kCy + 75, kLightFont, 30);
  back_->name = "aboutBackStrip";
  back_->keyRole = platform::KeyRole::button;  // pressed through the sheet beneath it
  panel_->onBack = life_([this] {
    if (!open_) return false;
    close();
    return true;
  });
  back_->rotation = -90;
  // Turned by 90 degrees, the text's height is its extent across the screen, so half of it puts
  // the left side at 82.
  back_->x = phone ? screen.minVisibleX + 100 : kCx - 430 + back_->height() / 2;  // its left side on the line
}

void AboutPanel::linkPressed(const std::string& shortAddress) {
  // In a browser page the link opens beside the game, in a tab of the same browser.
  const bool inPage = !p_.device().pageAddress.empty();
  const std::string browser = device_.deviceClass == DeviceClass::Android ? "the web browser" : "Safari";
  const std::string message = inPage ? "Do you want to open " + shortAddress + " in a new tab ?"
                                     : "Do you want to open " + browser + " (" + shortAddress + ") ?";
  p_.native().showAlert("More Korvani", message, {"NO", "YES"}, life_([this, shortAddress](int button) {
    // Buttons count from 1 in the order given, so 2 is "YES"; any other answer leaves the game
    // where it is.
    if (button == 2) p_.openURL(links::pageOf(shortAddress));
  }));
}

void AboutPanel::show() {
  if (!panel_) {
    std::cout << "popAbout: show before preload, building the panel now" << std::endl;
    preload();
  }
  slideInSidePanel(p_, panel_, kShownX, kHiddenOffset, kSlideMs);
  // Set as soon as the slide is started, so the panel already answers while it is moving in.
  open_ = true;
}

bool AboutPanel::hide(const TouchEvent& event) {
  if (!open_) return false;
  if (event.phase != TouchPhase::began) return true;
  flashBack();
  // With the phone's line at 300 and the tablet's at 200, a touch at x = 250 closes the panel on a
  // phone and merely flashes the label on a tablet.
  if (event.x >= closeThreshold()) return true;
  slideAway();
  return true;
}

void AboutPanel::close() {
  if (!open_) return;
  flashBack();
  slideAway();
}

void AboutPanel::flashBack() {
  flashLabel(p_.transition(), back_);
}

void AboutPanel::slideAway() {
  // Cleared before the movement, so touches during the slide are declined and a second close()
  // does nothing.
  open_ = false;
  p_.transition().to(panel_, {.x = sidePanelAwayX(p_, kClosedOffset)},
                     {.time = kSlideMs, .easing = Easing::outExpo, .onComplete = life_([this] {
                        // The panel may have been shown again before the slide ended; hiding it
                        // then would blank an open panel.
                        if (!open_) panel_->isVisible = false;
                      })});
  sound_.playTapTone();
}

}  // namespace hexlume
