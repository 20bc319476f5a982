#include "panels/SidePanel.h"

namespace hexlume {

namespace {
constexpr double kCy = 384;
// The panel sheet's rounded card inside its image.
constexpr double kSheetInset = 1024 * 0.012, kSheetRadius = 1024 * 0.045;
}  // namespace

std::shared_ptr<platform::Group> buildSidePanel(platform::Platform& p, const std::string& prefix, double bgX,
                                                double hiddenOffset,
                                                std::function<bool(const platform::TouchEvent&)> onBackground) {
  platform::Display& d = p.display();
  auto panel = d.newGroup(p.topLayer().get());
  panel->name = prefix + "Panel";
  panel->x = p.screen().maxVisibleX + hiddenOffset;
  panel->isVisible = false;
  // Nothing of the settings beneath reacts while the card shows, also beside its edges.
  panel->isModal = true;

  // The sheet lets a trace of what lies beneath through; black on the light options overlay
  // that shows as ghost letters, so a black card of the sheet's shape backs it.
  auto backing =
      d.newRoundedRect(panel.get(), bgX, kCy + 100, 1400 - 2 * kSheetInset, 1024 - 2 * kSheetInset, kSheetRadius);
  backing->name = prefix + "Backing";
  backing->setFillColor(0, 0, 0);
  auto bg = d.newImageRect(panel.get(), "img/menu-bg.png", 1024, 1400);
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
  panel->x = p.screen().maxVisibleX + hiddenOffset;
  panel->isVisible = true;
  panel->toFront();
  p.transition().to(panel, {.x = shownX}, {.time = ms, .easing = platform::Easing::outExpo});
}

}  // namespace hexlume
