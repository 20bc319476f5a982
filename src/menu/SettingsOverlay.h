#pragma once
// The options overlay above the main menu: the music, sound and shapes switches, and the entries
// to the help, about and palette panels. "B A C K" closes it; the menu learns that from
// GameFlags.overlayIsActive turning false. Only the shapes switch is saved (in "colorKey16").
#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/Scene.h"
#include "panels/AboutPanel.h"
#include "panels/HelpPanel.h"
#include "panels/PaletteChooser.h"
#include "services/SoundPlayer.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "state/Settings.h"

namespace hexlume {

// What the options overlay uses of the rest of the game.
struct SettingsServices {
  platform::Platform& platform;
  SoundPlayer& sound;
  PaletteChooser& palette;
  HelpPanel& help;
  AboutPanel& about;
  Settings& settings;
  const DeviceLayout& device;
  GameFlags& flags;
};

class SettingsOverlay : public platform::Scene {
 public:
  static constexpr double kSlideMs = 400;

  explicit SettingsOverlay(const SettingsServices& services);
  void create() override;
  void willEnter() override;
  void didEnter() override;
  void didExit() override;
  // The back key closes the panel open over the settings first, then the settings.
  bool backPressed() override;

 private:
  std::shared_ptr<platform::Text> text(platform::Group* parent, const std::string& s, double x, double y,
                                       double size, const std::string& name);
  std::shared_ptr<platform::Image> zone(platform::Group* parent, double x, double y, const std::string& name,
                                        bool (SettingsOverlay::*pressed)(const platform::TouchEvent&),
                                        double width = 300);
  std::shared_ptr<platform::Text> entry(const std::string& s, double top, const std::string& name,
                                        bool (SettingsOverlay::*pressed)(const platform::TouchEvent&));
  std::shared_ptr<platform::Sprite> toggle(double x, double y, const std::string& name);
  // The row of switches: each a label with its switch on the right, the row centred.
  void buildSwitchRow(double captionLift);
  void flash(platform::Text& label, double from);
  bool backPressedOnTab(const platform::TouchEvent& event);
  void close();
  bool musicPressed(const platform::TouchEvent& event);
  bool soundPressed(const platform::TouchEvent& event);
  bool shapesPressed(const platform::TouchEvent& event);
  bool helpPressed(const platform::TouchEvent& event);
  bool aboutPressed(const platform::TouchEvent& event);
  bool palettePressed(const platform::TouchEvent& event);

  SettingsServices services_;
  platform::Platform& p_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> content_;
  std::shared_ptr<platform::Text> back_, help_, about_;
  std::shared_ptr<platform::Sprite> musicSwitch_, soundSwitch_, shapesSwitch_;
  bool active_ = false;  // the six zones answer only while the overlay is shown
  double textScale_ = 1;  // phones: larger words

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
