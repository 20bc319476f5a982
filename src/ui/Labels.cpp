/*
 * Gives labels their touch flash and their dark halo.
 */
#include "ui/Labels.h"

namespace hexlume {

void flashLabel(platform::Transitions& transitions, const std::shared_ptr<platform::DisplayObject>& label,
                double from) {
  // Must come first, or an older fade could go on changing the opacity set below.
  transitions.cancel(label);
  label->alpha = from;
  transitions.to(label, {.alpha = 1.0}, {.time = 1200, .easing = platform::Easing::outExpo});
}

void shadeOverTiles(platform::Text& text) {
  text.halo = {.colour = {0.05f, 0.05f, 0.15f, 1}, .alpha = 0.25f, .radius = 5};
}

}  // namespace hexlume
