#pragma once
// The help and about panels share their card: a group parked beyond the right edge, a black
// backing of the sheet's shape, and the sheet itself lying on its side.
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "state/DeviceClass.h"

namespace hexlume {

// The hidden panel group in the top layer, parked hiddenOffset beyond the right edge, with its
// "<prefix>Backing" and "<prefix>Background" centred at bgX; touches on the background go to
// onBackground.
std::shared_ptr<platform::Group> buildSidePanel(platform::Platform& p, const std::string& prefix, double bgX,
                                                double hiddenOffset,
                                                std::function<bool(const platform::TouchEvent&)> onBackground);
// Where the card lies across on each device class, around the canvas centre cx.
double sidePanelX(DeviceClass device, double cx);
// A grey text on the card, anchored at its top-left corner.
std::shared_ptr<platform::Text> sidePanelText(platform::Platform& p, platform::Group* parent, const std::string& text,
                                              double x, double y, double size, int grey, const std::string& name);
// How much longer the card is on each side of a screen wider than the layouts.
double sidePanelWidening(const platform::ScreenMetrics& screen);
// The panel group's x, offset beyond the right edge, where nothing of the card shows.
double sidePanelAwayX(platform::Platform& p, double offset);
// The panel comes in from hiddenOffset beyond the right edge to shownX, in front of the rest.
void slideInSidePanel(platform::Platform& p, const std::shared_ptr<platform::Group>& panel, double shownX,
                      double hiddenOffset, double ms);

}  // namespace hexlume
