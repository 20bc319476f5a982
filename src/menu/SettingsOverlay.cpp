#include "menu/SettingsOverlay.h"

#include <algorithm>
#include <vector>

#include "panels/SoundSwitches.h"
#include "state/SceneNames.h"
#include "ui/Labels.h"

#include "sprites/Sprites.h"

namespace hexlume {

using platform::Easing;
using platform::TouchEvent;
using platform::TouchPhase;

namespace {

constexpr double kCx = 512, kCy = 384;
// The controls are laid out about the canvas centre and then set this far right, clear of
// the back tab.
constexpr double kContentShift = 50;
// Android offers no palette: what remains moves down into the room it leaves.
constexpr double kAndroidDrop = 120;
// A phone shows the canvas smaller than a tablet does: its words are set this much larger.
constexpr double kPhoneTextScale = 1.25;
// The left edge of a 16:9 phone's visible area, the widest the phone layouts were drawn for.
constexpr double kTallPhoneMinVisibleX = -169.5;

}  // namespace

SettingsOverlay::SettingsOverlay(const SettingsServices& services) : services_(services), p_(services.platform) {}

std::shared_ptr<platform::Text> SettingsOverlay::text(platform::Group* parent, const std::string& s, double x, double y,
                                                  double size, const std::string& name) {
  auto t = p_.display().newText(parent, s, x, y, kLightFont, size);
  t->anchorX = t->anchorY = 0;
  t->x = x;
  t->y = y;
  t->setFillColor(0, 0, 0);
  t->name = name;
  return t;
}

std::shared_ptr<platform::Image> SettingsOverlay::zone(platform::Group* parent, double x, double y, const std::string& name,
                                                   bool (SettingsOverlay::*pressed)(const TouchEvent&), double width) {
  auto z = sprites::frameImage(p_, parent, sheet_, "btnHitzone", width, 100);
  z->name = name;
  z->x = x;
  z->y = y;
  z->keyRole = platform::KeyRole::button;
  z->addTouchListener(life_([this, pressed](const TouchEvent& e) { return active_ && (this->*pressed)(e); }));
  return z;
}

std::shared_ptr<platform::Text> SettingsOverlay::entry(const std::string& s, double top, const std::string& name,
                                                   bool (SettingsOverlay::*pressed)(const TouchEvent&)) {
  auto label = text(content_.get(), s, kCx, top, 60 * textScale_, name + "Label");
  label->anchorX = 0.5;
  zone(content_.get(), kCx, top + label->height() / 2, name + "Button", pressed);
  return label;
}

std::shared_ptr<platform::Sprite> SettingsOverlay::toggle(double x, double y, const std::string& name) {
  return newSwitch(p_.display(), content_.get(), sheet_, x, y, name);
}

void SettingsOverlay::create() {
  sheet_ = sprites::loadSheet(p_);
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& screen = p_.screen();
  const DeviceClass device = services_.device.deviceClass;
  const bool android = device == DeviceClass::Android;
  const bool phone = services_.device.isPhoneClass();
  textScale_ = phone ? kPhoneTextScale : 1;

  auto bg = d.newImageRect(view.get(), "img/menu-bg.png", 1024, 1400);
  bg->name = "settingsBackground";
  bg->rotation = -90;
  bg->x = device == DeviceClass::Phone ? kCx + 130 : device == DeviceClass::TallPhone ? kCx + 36 : android ? kCx + 100 : kCx + 200;
  bg->y = kCy + 100;

  back_ = d.newText(view.get(), "B A C K", 0, kCy + 75, kLightFont, 30);
  back_->name = "settingsBackTab";
  back_->rotation = -90;
  back_->setFillColor(0, 0, 0);
  back_->x = device == DeviceClass::Phone       ? kCx - 465
             : device == DeviceClass::TallPhone ? kCx - 565
             : android                ? kCx - 500
                                      : kCx - 430 + back_->height() / 2;  // its left side on the line
  // The tab's text keeps its place of the 16:9 layout on a wider phone, and its zone stays on it.
  auto backZone = d.newRect(view.get(), phone ? std::max(screen.minVisibleX, kTallPhoneMinVisibleX) + 100 : kCx - 450,
                            kCy + 75, 150, 220);
  backZone->name = "settingsBackButton";
  backZone->keyRole = platform::KeyRole::button;
  backZone->setFillColor(0, 0, 0, 0);
  backZone->addTouchListener(life_([this](const TouchEvent& e) { return backPressedOnTab(e); }));

  content_ = d.newGroup(view.get());
  content_->name = "settingsControls";
  content_->x = kContentShift;
  if (android) content_->y = kAndroidDrop;

  buildSwitchRow(android ? 7 : 0);

  help_ = entry("H E L P", kCy - 250, "help", &SettingsOverlay::helpPressed);
  about_ = entry("A B O U T", kCy - 100, "about", &SettingsOverlay::aboutPressed);
  auto separator = [&](double y) {
    auto line = d.newLine(content_.get(), {kCx - 50, y}, {kCx + 50, y});
    line->name = "settingsSeparator";
    line->strokeWidth = 1;
    line->setFillColor(0, 0, 0);
  };
  separator(kCy - 145 + (android ? 10 : 0));
  if (!android) {
    entry("P A L E T T E", kCy + 50, "palette", &SettingsOverlay::palettePressed);
    separator(kCy + 5);
  }

  services_.palette.initPop();
}

void SettingsOverlay::buildSwitchRow(double captionLift) {
  struct Pair {
    const char* label;
    const char* name;
    bool (SettingsOverlay::*pressed)(const TouchEvent&);
    std::shared_ptr<platform::Sprite>* toggle;
  };
  const Pair pairs[] = {{"M U S I C", "Music", &SettingsOverlay::musicPressed, &musicSwitch_},
                        {"S O U N D", "Sound", &SettingsOverlay::soundPressed, &soundSwitch_},
                        {"S H A P E S", "Shapes", &SettingsOverlay::shapesPressed, &shapesSwitch_}};
  constexpr double kSwitchHalf = 39;  // the switch frame at its 1.5 scale
  constexpr double kLabelGap = 31;    // from a label's end to its switch
  constexpr double kPairGap = 60;
  constexpr double kRowY = kCy + 230;
  std::vector<std::shared_ptr<platform::Text>> labels;
  double rowWidth = -kPairGap;
  for (const Pair& pair : pairs) {
    labels.push_back(text(content_.get(), pair.label, 0, kRowY - 12.5 * textScale_ + 2.5 - captionLift, 25 * textScale_,
                          std::string("settings") + pair.name + "Label"));
    rowWidth += labels.back()->width() + kLabelGap + 2 * kSwitchHalf + kPairGap;
  }
  double left = kCx - rowWidth / 2;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Pair& pair = pairs[i];
    const double width = labels[i]->width() + kLabelGap + 2 * kSwitchHalf;
    labels[i]->x = left;
    const double switchX = left + width - kSwitchHalf;
    *pair.toggle = toggle(switchX, kRowY, std::string("settings") + pair.name + "Switch");
    // The zones meet halfway between two pairs, so every touch on the row finds one switch.
    zone(content_.get(), left + width / 2, kRowY, std::string("settings") + pair.name + "Zone", pair.pressed,
         width + kPairGap);
    left += width + kPairGap;
  }
}

void SettingsOverlay::willEnter() {
  // The pause menu switches the same modes: show them as they are now.
  showSwitch(*musicSwitch_, services_.settings.musicOn);
  showSwitch(*soundSwitch_, services_.settings.soundOn);
  showSwitch(*shapesSwitch_, services_.settings.shapeMarks);
}

void SettingsOverlay::didEnter() { active_ = true; }

void SettingsOverlay::didExit() { active_ = false; }

void SettingsOverlay::flash(platform::Text& label, double from) {
  flashLabel(p_.transition(), std::static_pointer_cast<platform::DisplayObject>(label.shared_from_this()), from);
}

bool SettingsOverlay::backPressedOnTab(const TouchEvent& e) {
  // Only the overlay on screen closes: a touch during its slide-out finds nothing to close.
  if (e.phase != TouchPhase::began || p_.scenes().overlayName() != sceneName || !services_.flags.overlayIsActive)
    return true;
  close();
  return true;
}

void SettingsOverlay::close() {
  flash(*back_, 0.5);
  services_.sound.playTapTone();
  p_.scenes().hideOverlay(platform::SceneEffect::slideRight, kSlideMs);
  services_.flags.overlayIsActive = false;
}

// The panels opened from here (palette, help, about) lie in front and take the back action
// first.
bool SettingsOverlay::backPressed() {
  if (p_.scenes().overlayName() == sceneName && services_.flags.overlayIsActive) close();
  return true;
}

bool SettingsOverlay::musicPressed(const TouchEvent& e) {
  if (e.phase != TouchPhase::began) return true;
  flipMusicSwitch(services_.settings, services_.sound, *musicSwitch_, p_.scenes().currentName() == scenes::kMainMenu);
  return true;
}

bool SettingsOverlay::soundPressed(const TouchEvent& e) {
  if (e.phase != TouchPhase::began) return true;
  flipSoundSwitch(services_.settings, services_.sound, *soundSwitch_);
  return true;
}

bool SettingsOverlay::shapesPressed(const TouchEvent& e) {
  if (e.phase != TouchPhase::began) return true;
  services_.palette.setShapeMarks(!services_.settings.shapeMarks);
  showSwitch(*shapesSwitch_, services_.settings.shapeMarks);
  services_.sound.playTapTone();
  return true;
}

bool SettingsOverlay::helpPressed(const TouchEvent& e) {
  if (e.phase != TouchPhase::began) return true;
  flash(*help_, 0.2);
  services_.sound.playTapTone();
  services_.help.show();
  return true;
}

bool SettingsOverlay::aboutPressed(const TouchEvent& e) {
  if (e.phase != TouchPhase::began) return true;
  flash(*about_, 0.2);
  services_.sound.playTapTone();
  services_.about.show();
  return true;
}

bool SettingsOverlay::palettePressed(const TouchEvent&) {
  // Centred on the column of entries it was opened from, which the overlay shifts right.
  if (!services_.palette.isShown()) services_.palette.showPop(content_->localToContent({kCx, 0}).x);
  return true;
}

}  // namespace hexlume
