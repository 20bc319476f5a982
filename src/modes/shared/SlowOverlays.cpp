/*
 * Drives two images laid over the game while it is slowed: they are built hidden, zoomed in at the
 * start, nudged once a frame and zoomed out at the end. Both zooms first cancel what still runs on
 * each overlay, so a new slow-down can interrupt the end of the last one. The caller keeps the
 * phase that the wobble advances.
 */
#include "modes/shared/SlowOverlays.h"

#include <cmath>
#include "platform/Device.h"
#include "platform/Display.h"
#include "platform/Easing.h"
#include "platform/Transition.h"

namespace hexlume {

SlowOverlays buildSlowOverlays(platform::Platform& p, platform::Group* parent, bool whiteFill) {
  platform::Display& d = p.display();
  const double width = p.screen().visibleWidth();
  SlowOverlays o{d.newImageRect(parent, "img/timeZoomI.png", width, 768),
                 d.newImageRect(parent, "img/timeZoom.png", width, 768)};
  o.first->name = "slowOverlay1";
  o.second->name = "slowOverlay2";
  for (auto& overlay : {o.first, o.second}) {
    overlay->x = 512, overlay->y = 384;
    if (whiteFill) overlay->setFillColor(255, 255, 255);
    overlay->isVisible = false;
  }
  return o;
}

void slowOverlaysIn(platform::Platform& p, const SlowOverlays& o, const std::function<void()>& onIn) {
  const double scales[2] = {1.5, 1.3};
  int i = 0;
  for (auto& overlay : {o.first, o.second}) {
    p.transition().cancel(overlay);
    overlay->isVisible = true;
    overlay->alpha = 0;
    overlay->xScale = overlay->yScale = 3;
    // Each overlay carries onIn, so a full zoom-in runs it twice.
    p.transition().to(overlay, {.xScale = scales[i], .yScale = scales[i], .alpha = 0.4},
                      {.time = 500, .easing = platform::Easing::outExpo, .onComplete = onIn});
    ++i;
  }
}

void slowOverlaysOut(platform::Platform& p, const SlowOverlays& o) {
  for (auto& overlay : {o.first, o.second}) {
    p.transition().cancel(overlay);
    p.transition().to(overlay, {.xScale = 3, .yScale = 3, .alpha = 0},
                      {.time = 500, .easing = platform::Easing::outExpo});
  }
}

// Sine and cosine are added to the scale, not set, so the size swings from where the zoom left it.
// The phase moves 0.1 a call, which makes a cycle of about 63 calls, and the first overlay's width
// runs a quarter cycle behind the second's.
void wobbleSlowOverlays(const SlowOverlays& o, double& phase) {
  if (!o.first->isVisible) return;
  const double w = phase;
  o.first->xScale += std::sin(w) * 0.01;
  o.first->yScale += std::cos(w) * 0.004;
  o.second->xScale += std::cos(w) * 0.01;
  o.second->yScale += std::sin(w) * 0.004;
  phase += 0.1;
}

}  // namespace hexlume
