#include "panels/SidePanel.h"

#include <algorithm>

#include "ui/Labels.h"

namespace hexlume {

namespace {
constexpr double kCy = 384;
// The panel sheet's rounded card inside its image.
constexpr double kSheetInset = 1024 * 0.012, kSheetRadius = 1024 * 0.045;
constexpr double kSheetLength = 1400;
// The layouts reach to a 16:9 screen's edges at the canvas height.
constexpr double kWidestLayout = 768 * 16.0 / 9;
}  // namespace

double sidePanelWidening(const platform::ScreenMetrics& screen) {
  return std::max(0.0, (screen.visibleWidth() - kWidestLayout) / 2);
}

double sidePanelAwayX(platform::Platform& p, double offset) {
  return p.screen().maxVisibleX + sidePanelWidening(p.screen()) + offset;
}

std::shared_ptr<platform::Group> buildSidePanel(platform::Platform& p, const std::string& prefix, double bgX,
                                                double hiddenOffset,
                                                std::function<bool(const platform::TouchEvent&)> onBackground) {
  platform::Display& d = p.display();
  auto panel = d.newGroup(p.topLayer().get());
  panel->name = prefix + "Panel";
  panel->x = sidePanelAwayX(p, hiddenOffset);
  panel->isVisible = false;
  // Nothing of the settings beneath reacts while the card shows, also beside its edges.
  panel->isModal = true;

  // The sheet lets a trace of what lies beneath through; black on the light options overlay
  // that shows as ghost letters, so a black card of the sheet's shape backs it.
  // A screen wider than 16:9 sees the card longer by what it shows beyond those edges, so that
  // it still reaches them as on a 16:9 phone, the B A C K strip on it.
  const double length = kSheetLength + 2 * sidePanelWidening(p.screen());
  auto backing =
      d.newRoundedRect(panel.get(), bgX, kCy + 100, length - 2 * kSheetInset, 1024 - 2 * kSheetInset, kSheetRadius);
  backing->name = prefix + "Backing";
  backing->setFillColor(0, 0, 0);
  auto bg = d.newImageRect(panel.get(), "img/menu-bg.png", 1024, length);
  bg->name = prefix + "Background";
  bg->rotation = -90;
  bg->x = bgX;
  bg->y = kCy + 100;
  bg->setFillColor(0, 0, 0);
  bg->addTouchListener(std::move(onBackground));
  return panel;
}

void slideInSidePanel(platform::Platform& p, const std::shared_ptr<platform::Group>& panel, double shownX,
                      double hiddenOffset, double ms) {
  p.transition().cancel(panel);
  panel->x = sidePanelAwayX(p, hiddenOffset);
  panel->isVisible = true;
  panel->toFront();
  p.transition().to(panel, {.x = shownX}, {.time = ms, .easing = platform::Easing::outExpo});
}

double sidePanelX(DeviceClass device, double cx) {
  if (device == DeviceClass::Phone) return cx + 130;
  return isPhoneClass(device) ? cx + 25 : cx + 200;
}

std::shared_ptr<platform::Text> sidePanelText(platform::Platform& p, platform::Group* parent, const std::string& text,
                                              double x, double y, double size, int grey, const std::string& name) {
  auto t = p.display().newText(parent, text, x, y, kLightFont, size);
  t->anchorX = t->anchorY = 0;
  t->x = x;
  t->y = y;
  t->setFillColor(grey, grey, grey);
  t->name = name;
  return t;
}

}  // namespace hexlume
