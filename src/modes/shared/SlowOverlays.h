#pragma once
// The two slow-down overlays that zoom in over a slowed game and breathe while it lasts.
#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/DisplayObject.h"

namespace hexlume {

// The two slow-down overlays, full width and centred, hidden until a slow-down starts.
// whiteFill sets their fill colour to white explicitly.
struct SlowOverlays {
  std::shared_ptr<platform::Image> first, second;
};
SlowOverlays buildSlowOverlays(platform::Platform& p, platform::Group* parent, bool whiteFill);
// A slow-down starts: both zoom in from three times their size to a faint breathing size.
// onIn, if set, runs as each of them arrives.
void slowOverlaysIn(platform::Platform& p, const SlowOverlays& o, const std::function<void()>& onIn = {});
// A slow-down ends: both zoom out and fade.
void slowOverlaysOut(platform::Platform& p, const SlowOverlays& o);
// Once a frame while they show: the overlays breathe against each other; phase moves on.
void wobbleSlowOverlays(const SlowOverlays& o, double& phase);

}  // namespace hexlume
