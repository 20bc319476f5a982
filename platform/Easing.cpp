/*
 * Turns linear progress into eased progress with one closed formula per curve, holding no state
 * between calls. The ends are settled before a curve is chosen, so the formulas only have to be
 * right strictly between 0 and 1.
 */
#include "platform/Easing.h"

#include <cmath>

namespace platform {

namespace {
// Four parabolas of equal steepness, each shifted so that neighbours meet at 1: since 7.5625 is
// 2.75 squared, t = 1 / 2.75 gives 1, and the second arc dips to 0.75 at t = 1.5 / 2.75.
double outBounce(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
}  // namespace

double ease(Easing curve, double t) {
  // Without these two lines inExpo would start near 0.001 and outExpo would stop near 0.999.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (curve) {
    case Easing::linear: return t;
    case Easing::inExpo: return std::pow(2.0, 10 * (t - 1));
    case Easing::outExpo: return 1 - std::pow(2.0, -10 * t);
    case Easing::outQuad: return -t * (t - 2);
    case Easing::inBack: {
      constexpr double s = 1.70158;
      return t * t * ((s + 1) * t - s);
    }
    case Easing::outBounce: return outBounce(t);
    case Easing::outElastic: {
      // period 0.3 of the duration, amplitude 1: the overshoot starts at a quarter period
      constexpr double p = 0.3, s = p / 4;
      return std::pow(2.0, -10 * t) * std::sin((t - s) * (2 * M_PI) / p) + 1;
    }
  }
  return t;
}

const char* easingName(Easing curve) {
  switch (curve) {
    case Easing::linear: return "linear";
    case Easing::inExpo: return "inExpo";
    case Easing::outExpo: return "outExpo";
    case Easing::outQuad: return "outQuad";
    case Easing::inBack: return "inBack";
    case Easing::outBounce: return "outBounce";
    case Easing::outElastic: return "outElastic";
  }
  return "linear";
}

}  // namespace platform
