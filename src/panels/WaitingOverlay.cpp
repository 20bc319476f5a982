/*
 * Builds one modal group in the platform's top layer and afterwards changes only its visibility
 * and its place in front. A show that comes before initialize builds the group itself, while a
 * hide that early does nothing.
 */
#include "panels/WaitingOverlay.h"

#include <iostream>

namespace hexlume {

namespace {

constexpr double kCentreX = 512, kCentreY = 384;

}  // namespace

void WaitingOverlay::initialize() {
  if (group_) return;
  auto& display = platform_.display();
  group_ = display.newGroup(platform_.topLayer().get());
  group_->name = "preloader";
  group_->isVisible = false;
  group_->isModal = true;

  const auto& screen = platform_.screen();
  auto dimmer = display.newRect(group_.get(), kCentreX, kCentreY, screen.visibleWidth(), screen.visibleHeight());
  dimmer->name = "preloaderDimmer";
  dimmer->setFillColor(50, 50, 50, 200);
  dimmer->addTouchListener([](const platform::TouchEvent&) { return true; });

  auto icon = display.newImageRect(group_.get(), "img/icon-basis-weiss.png", 90, 100);
  icon->name = "preloaderIcon";
  icon->x = kCentreX;
  icon->y = kCentreY;

  // The dimmer and icon are in the group by now, so leaving here still gives show a group that
  // covers the screen.
  if (!sheet_) {
    std::cout << "preloader: no sprite sheet, the waiting overlay shows no clock\n";
    return;
  }
  auto clock = display.newSprite(group_.get(), sheet_, {{"normal", {3, 4, 5, 6, 7, 8, 9}, 1000, 0}});
  clock->name = "preloaderClock";
  clock->x = kCentreX;
  clock->y = kCentreY;
  clock->setSequence("normal");
  // Playback starts once, at build time; show and hide never start or stop it.
  clock->play(platform_.getTimer());
}

void WaitingOverlay::show() {
  if (!group_) {
    std::cout << "preloader: show before initialize, building the waiting overlay now\n";
    initialize();
  }
  // Repeated on each show, since groups added to the layer after the build would otherwise lie
  // above this one.
  group_->toFront();
  group_->isVisible = true;
}

void WaitingOverlay::hide() {
  if (group_) group_->isVisible = false;
}

}  // namespace hexlume
