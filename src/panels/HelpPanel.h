#pragma once
// The help panel: the six power-ups, one per slide in a slide viewer with arrows and dots, and
// two tips. It slides in from the right over the settings and out again when the player
// touches its "B A C K" strip at the left.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "panels/SlideViewer.h"
#include "state/DeviceLayout.h"
#include "services/SoundPlayer.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

class HelpPanel {
 public:
  static constexpr double kSlideMs = 500;

  HelpPanel(platform::Platform& platform, const DeviceLayout& device, SoundPlayer& sound);
  HelpPanel(const HelpPanel&) = delete;
  HelpPanel& operator=(const HelpPanel&) = delete;

  // Builds the panel once, hidden beyond the right edge; later calls keep it.
  void preload();
  // Slides the panel in and makes its arrows and its back strip answer.
  void show();
  // The panel's own touch handler: a touch left of the close line closes it; every touch on
  // the open panel is taken.
  bool hide(const platform::TouchEvent& event);
  // Slides an open panel away, as its back strip does.
  void close();

  bool isOpen() const { return open_; }
  // Left of this x (content units) a touch on the panel closes it.
  double closeThreshold() const;
  const std::shared_ptr<platform::Group>& panel() const { return panel_; }

 private:
  friend struct HelpSlidesProbe;

  void buildSlides(platform::Group& content, bool phone);
  void buildTips(bool multitaskingGestures, double scale);
  void nameTheKeys();
  std::vector<std::string> wrapWords(const std::string& s, double width, double size);
  std::shared_ptr<platform::Text> text(platform::Group* parent, const std::string& s, double x, double y,
                                       double size, int grey, const std::string& name);

  platform::Platform& p_;
  const DeviceLayout& device_;
  SoundPlayer& sound_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> panel_;
  std::shared_ptr<platform::Text> back_;
  // The two combo lines and the two below them (the multitasking tip on a tablet).
  std::array<std::shared_ptr<platform::Text>, 4> inputTips_;
  SlideViewer slides_;
  bool open_ = false;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
