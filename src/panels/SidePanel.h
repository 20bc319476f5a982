#pragma once
// The help and about panels share their card: a group parked beyond the right edge, a black
// backing of the sheet's shape, and the sheet itself lying on its side.
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace hexlume {

// The hidden panel group in the top layer, parked hiddenOffset beyond the right edge, with its
// "<prefix>Backing" and "<prefix>Background" centred at bgX; touches on the background go to
// onBackground.
std::shared_ptr<platform::Group> buildSidePanel(platform::Platform& p, const std::string& prefix, double bgX,
                                                double hiddenOffset,
                                                std::function<bool(const platform::TouchEvent&)> onBackground);
// The panel comes in from hiddenOffset beyond the right edge to shownX, in front of the rest.
void slideInSidePanel(platform::Platform& p, const std::shared_ptr<platform::Group>& panel, double shownX,
                      double hiddenOffset, double ms);

}  // namespace hexlume
