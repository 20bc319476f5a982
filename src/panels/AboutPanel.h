#pragma once
// The about panel: the title lettering, the credits and five links to the maker's pages. It
// slides in from the right over the settings and out again when the player touches its
// "B A C K" strip at the left. A link asks in a native dialog before it leaves for the browser.
#include <memory>
#include <string>
#include <vector>

#include "state/DeviceLayout.h"
#include "services/SoundPlayer.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

class AboutPanel {
 public:
  static constexpr double kSlideMs = 500;

  struct Link {
    std::string label;         // "W E B S I T E"
    std::string display;       // the address as the panel writes it, in spaced capitals
    std::string shortAddress;  // what the dialog names and the browser opens
  };
  // The five rows, top to bottom.
  static std::vector<Link> links();
  // "korvani.com" gives "K O R V A N I . C O M".
  static std::string spacedCapitals(const std::string& text);

  AboutPanel(platform::Platform& platform, const DeviceLayout& device, SoundPlayer& sound);
  AboutPanel(const AboutPanel&) = delete;
  AboutPanel& operator=(const AboutPanel&) = delete;

  // Builds the panel once, hidden beyond the right edge; later calls keep it.
  void preload();
  // Slides the panel in and makes its links and its back strip answer.
  void show();
  // The panel's own touch handler: "B A C K" flashes, and left of the close line the panel
  // closes; every touch on the open panel is taken.
  bool hide(const platform::TouchEvent& event);
  // Slides an open panel away, as its back strip does.
  void close();

  bool isOpen() const { return open_; }
  double closeThreshold() const;
  const std::shared_ptr<platform::Group>& panel() const { return panel_; }

 private:
  void flashBack();
  void slideAway();
  void linkPressed(const std::string& shortAddress);
  std::shared_ptr<platform::Text> text(const std::string& s, double x, double y, double size, int grey,
                                       const std::string& name);

  platform::Platform& p_;
  const DeviceLayout& device_;
  SoundPlayer& sound_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> panel_;
  std::shared_ptr<platform::Text> back_;
  bool open_ = false;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
