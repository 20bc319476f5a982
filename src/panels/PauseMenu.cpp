#include "panels/PauseMenu.h"

#include <iostream>
#include <utility>

#include "sprites/Sprites.h"
#include "state/SceneNames.h"
#include "ui/Labels.h"
#include "panels/SoundSwitches.h"

namespace hexlume {

using platform::Easing;
using platform::TouchEvent;
using platform::TouchPhase;

namespace {

constexpr double kSlideMs = 500;
constexpr double kPanelScale = 0.75;  // Versus: the panel turned to one player, over his half
constexpr double kCentreX = 512;
constexpr double kToggleY = 614;
constexpr double kMusicX = 412, kSoundX = 712;
// Phones see the buttons larger, about the top centre of their block, which sits here.
constexpr double kPhoneButtonsScale = 1.2, kPhoneButtonsX = 502;

}  // namespace

PauseMenu::PauseMenu(platform::Platform& platform, const DeviceLayout& device, Settings& settings, GameFlags& flags,
                     SoundPlayer& sound)
    : p_(platform), device_(device), settings_(settings), flags_(flags), sound_(sound) {
  flags_.pauseChoice = PauseChoice::Continue;
}

bool PauseMenu::inVersus() const { return p_.scenes().currentName() == scenes::kVersus; }

// Before a monitor both Versus players sit side by side and read the menu upright, as in the
// one-board games.
bool PauseMenu::turnedToASide() const { return inVersus() && !device_.monitor; }

void PauseMenu::preload() {
  if (panel_) return;
  sheet_ = sprites::loadSheet(p_);
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& screen = p_.screen();
  const bool phone = device_.isPhoneClass();

  // The second background lies beneath the panel: Versus covers the other half with it.
  second_ = d.newGroup(p_.topLayer().get());
  second_->name = "pauseSecondPanel";
  second_->isVisible = false;
  panel_ = d.newGroup(p_.topLayer().get());
  panel_->name = "pauseMenu";
  panel_->isVisible = false;
  // From the touch that opens it until it has slid away, the game beneath takes no touch.
  panel_->isModal = true;

  auto backgroundOf = [&](platform::Group* parent, const std::string& name) {
    auto bg = d.newImageRect(parent, "img/menu-bg.png", 1024, 1400);
    bg->name = name;
    bg->x = kCentreX;
    bg->y = backgroundY(false);
    if (phone) bg->xScale = bg->yScale = 1.4;
    return bg;
  };
  background_ = backgroundOf(panel_.get(), "pauseBackground");
  // While the menu is open nothing beneath it reacts to a touch on it.
  background_->addTouchListener(life_([this](const TouchEvent&) { return open_; }));
  secondBackground_ = backgroundOf(second_.get(), "pauseSecondBackground");
  secondBackground_->addTouchListener(life_([this](const TouchEvent&) { return open_; }));

  buttons_ = d.newGroup(panel_.get());
  buttons_->name = "pauseButtons";
  continueLabel_ = choice("C O N T I N U E", 200, "continue", PauseChoice::Continue);
  choice("R E T R Y", 320, "retry", PauseChoice::Retry);
  choice("M E N U", 440, "menu", PauseChoice::Quit);
  for (double y : {280.0, 400.0}) {
    auto rule = d.newLine(buttons_.get(), {461, y}, {562, y});
    rule->name = "pauseDivider";
    rule->strokeWidth = 2;
    rule->setFillColor(0, 0, 0);
  }

  const double lift = phone ? 5 : 0;
  musicToggle_ = toggle(kMusicX, kToggleY - lift, "musicSwitch");
  soundToggle_ = toggle(kSoundX, kToggleY - lift, "soundSwitch");
  auto switchZone = [&](double x, const std::string& name, void (PauseMenu::*pressed)()) {
    auto zone = sprites::frameImage(p_, buttons_.get(), sheet_, "btnHitzone", 300, 100);
    zone->name = name;
    zone->x = x;
    zone->y = kToggleY - lift;
    zone->keyRole = platform::KeyRole::button;
    zone->addTouchListener(life_([this, pressed](const TouchEvent& e) {
      if (!open_) return false;
      if (e.phase == TouchPhase::began) (this->*pressed)();
      return true;
    }));
  };
  switchZone(kMusicX - 70, "musicSwitchZone", &PauseMenu::musicPressed);
  switchZone(kSoundX - 50, "soundSwitchZone", &PauseMenu::soundPressed);
  auto caption = [&](const std::string& text, double x, const std::string& name) {
    auto t = d.newText(buttons_.get(), text, x, 604 - lift, kLightFont, 25);
    t->name = name;
    t->anchorX = t->anchorY = 0;
    t->setFillColor(0, 0, 0);
  };
  caption("M U S I C", 252, "musicCaption");
  caption("S O U N D", 542, "soundCaption");

  // Where the game scenes have their pause button: a second touch there closes the menu.
  auto corner = d.newRect(panel_.get(), screen.maxVisibleX - 100, screen.maxVisibleY - 100 - (phone ? 200 : 0), 200, 200);
  corner->name = "pauseCorner";
  corner->setFillColor(0, 0, 0, 0);
  corner->addTouchListener(life_([this](const TouchEvent& e) {
    // Only a touch that began here counts: the touch that opened the menu ends on this spot.
    if (e.phase == TouchPhase::began) cornerFinger_ = open_ ? e.id : -1;
    if (e.phase == TouchPhase::ended && e.id == cornerFinger_) {
      cornerFinger_ = -1;
      if (open_ && !inVersus()) hide();
    }
    return false;
  }));

  buttonsBox_ = buttons_->contentBounds();
  placeButtons(phone ? buttonsBox_.yMin : 0);
}

std::shared_ptr<platform::Text> PauseMenu::choice(const std::string& text, double top, const std::string& name,
                                                PauseChoice answer) {
  platform::Display& d = p_.display();
  auto label = d.newText(buttons_.get(), text, kCentreX, top, kLightFont, 50);
  label->name = name + "Label";
  label->anchorY = 0;
  label->setFillColor(0, 0, 0);
  auto zone = sprites::frameImage(p_, buttons_.get(), sheet_, "btnHitzone", 400, 100);
  zone->name = name + "Button";
  zone->x = kCentreX;
  zone->y = top + label->height() / 2;
  zone->keyRole = platform::KeyRole::button;
  zone->addTouchListener(life_([this, label, answer](const TouchEvent& e) {
    if (!open_) return false;
    if (e.phase == TouchPhase::began) {
      flashLabel(p_.transition(), label);
    } else if (e.phase == TouchPhase::ended) {
      flags_.pauseChoice = answer;
      hide();
    }
    return true;
  }));
  return label;
}

bool PauseMenu::pressContinue() {
  if (!open_) return false;
  flashLabel(p_.transition(), continueLabel_);
  flags_.pauseChoice = PauseChoice::Continue;
  return hide();
}

std::shared_ptr<platform::Sprite> PauseMenu::toggle(double x, double y, const std::string& name) {
  return newSwitch(p_.display(), buttons_.get(), sheet_, x, y, name);
}

// On phones the block is scaled about its top centre and y places that top; elsewhere y is
// the block's plain offset.
// Turned like the panel, the second card covers the other player's half: its near edge lies
// 200 units under the panel, so that one card edge shows at the divider, not two; out of play
// it waits wholly beyond the far edge of the screen.
double PauseMenu::secondX(bool pausedOnLeft, bool shown) const {
  const platform::ScreenMetrics& screen = p_.screen();
  const double scale = device_.isPhoneClass() ? 1.4 : 1;
  const double halfWidth = kPanelScale * scale * 1400 / 2, centreOffset = kPanelScale * backgroundY(false);
  const double nearEdge = pausedOnLeft ? 512 - 200 : 512 + 200;
  const double away = shown ? 0 : pausedOnLeft ? screen.maxVisibleX - nearEdge + 50 : screen.minVisibleX - nearEdge - 50;
  return pausedOnLeft ? nearEdge + halfWidth + centreOffset + away : nearEdge - halfWidth - centreOffset + away;
}

// On a phone the enlarged card would reach up to y 34 and cut the score and the time in two:
// upright, it starts below their figures instead. Turned for Versus it keeps its place.
double PauseMenu::backgroundY(bool upright) const {
  if (!device_.isPhoneClass()) return 734;
  return upright ? 764 + 60 : 764;
}

void PauseMenu::placeButtons(double y) {
  if (!device_.isPhoneClass()) {
    buttons_->xScale = buttons_->yScale = 1;
    buttons_->x = 0;
    buttons_->y = y;
    return;
  }
  const double centreX = (buttonsBox_.xMin + buttonsBox_.xMax) / 2;
  buttons_->xScale = buttons_->yScale = kPhoneButtonsScale;
  buttons_->x = kPhoneButtonsX - kPhoneButtonsScale * centreX;
  buttons_->y = y - kPhoneButtonsScale * buttonsBox_.yMin;
}

void PauseMenu::show(int side, ClosingNotices notices) {
  if (!panel_) {
    std::cout << "popMenu: show before preload, building the menu now" << std::endl;
    preload();
  }
  if (side != 1 && side != 2) {
    std::cout << "popMenu: there is no player side " << side << ", side 1 is used" << std::endl;
    side = 1;
  }
  side_ = side;
  notices_ = std::move(notices);
  showSwitch(*musicToggle_, settings_.musicOn);
  showSwitch(*soundToggle_, settings_.soundOn);

  // A slide-out still running from the last close would carry the panel away again.
  p_.transition().cancel(panel_);
  p_.transition().cancel(second_);
  const platform::ScreenMetrics& screen = p_.screen();
  const bool phone = device_.isPhoneClass();
  const platform::TweenOptions slide{.time = kSlideMs, .easing = Easing::outExpo};
  if (turnedToASide()) {
    const bool left = side == 1;
    const double turn = left ? 90 : -90;
    const double y = left ? 0 : screen.maxVisibleY;
    panel_->rotation = second_->rotation = turn;
    panel_->xScale = panel_->yScale = second_->xScale = second_->yScale = kPanelScale;
    panel_->y = second_->y = y;
    background_->rotation = 180;
    background_->y = backgroundY(false);
    panel_->x = left ? screen.minVisibleX - 50 : 1100;
    second_->x = secondX(left, false);
    placeButtons(device_.deviceClass == DeviceClass::Phone ? -150 : 0);
    double panelTo = left ? (phone ? 512 - 170 : 512 + 17) : (phone ? 512 + 170 : 512 - 17);
    double secondTo = secondX(left, true);
    second_->isVisible = true;
    p_.transition().to(panel_, {.x = panelTo}, slide);
    p_.transition().to(second_, {.x = secondTo}, slide);
  } else {
    panel_->rotation = 0;
    panel_->xScale = panel_->yScale = 1;
    background_->rotation = 0;
    background_->y = backgroundY(true);
    panel_->x = 0;
    panel_->y = screen.maxVisibleY + 100;
    second_->isVisible = false;
    placeButtons(phone ? -50 : 0);
    p_.transition().to(panel_, {.y = phone ? 250.0 : 25.0}, slide);
  }
  open_ = true;
  cornerFinger_ = -1;
  panel_->isVisible = true;
  second_->toFront();
  panel_->toFront();
}

bool PauseMenu::hide() {
  if (!open_) return false;
  open_ = false;
  flags_.overlayIsActive = false;
  const platform::ScreenMetrics& screen = p_.screen();
  auto stowed = life_([this] {
    if (open_) return;
    panel_->isVisible = false;
    second_->isVisible = false;
    notices_.gone();
  });
  const platform::TweenOptions slide{.time = kSlideMs, .easing = Easing::inExpo, .onComplete = stowed};
  if (turnedToASide()) {
    const double outLeft = screen.minVisibleX - 250, outRight = screen.maxVisibleX + 250;
    p_.transition().to(panel_, {.x = side_ == 1 ? outLeft : outRight}, slide);
    p_.transition().to(second_, {.x = secondX(side_ == 1, false)}, {.time = kSlideMs, .easing = Easing::inExpo});
  } else {
    p_.transition().to(panel_, {.y = screen.maxVisibleY + 250}, slide);
  }
  sound_.playTapTone();
  notices_.leaving();
  return true;
}

void PauseMenu::musicPressed() { flipMusicSwitch(settings_, sound_, *musicToggle_, false); }

void PauseMenu::soundPressed() { flipSoundSwitch(settings_, sound_, *soundToggle_); }

}  // namespace hexlume
