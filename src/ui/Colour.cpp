#include "ui/Colour.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace hexlume {

namespace {

// Halves go up, as every game value does: 127.5 gives 128.
int roundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

Rgb hsb2rgb(double hue, double saturation, double brightness) {
  if (!std::isfinite(hue)) hue = 0;
  double s = std::clamp(std::isfinite(saturation) ? saturation : 0.0, 0.0, 1.0);
  double b = std::clamp(std::isfinite(brightness) ? brightness : 0.0, 0.0, 1.0);
  if (s == 0) {
    int grey = roundHalfUp(b * 255);
    return {grey, grey, grey};
  }
  // 360 degrees is the same hue as 0; without the wrap it would fall into a seventh sector.
  double h = std::fmod(hue, 360.0);
  if (h < 0) h += 360;
  double x = h / 60;
  int sector = std::min(5, static_cast<int>(std::floor(x)));
  double f = x - sector;
  double p = b * (1 - s), q = b * (1 - s * f), t = b * (1 - s * (1 - f));
  std::array<double, 3> c;
  switch (sector) {
    case 0: c = {b, t, p}; break;
    case 1: c = {q, b, p}; break;
    case 2: c = {p, b, t}; break;
    case 3: c = {p, q, b}; break;
    case 4: c = {t, p, b}; break;
    default: c = {b, p, q}; break;
  }
  return {roundHalfUp(c[0] * 255), roundHalfUp(c[1] * 255), roundHalfUp(c[2] * 255)};
}

Hsb rgb2hsb(int red, int green, int blue) {
  double r = std::clamp(red, 0, 255) / 255.0;
  double g = std::clamp(green, 0, 255) / 255.0;
  double b = std::clamp(blue, 0, 255) / 255.0;
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double d = max - min;
  double hue = 0;
  // When two channels share the maximum, red decides before green, green before blue.
  if (d > 0) {
    if (max == r)
      hue = std::fmod(60 * (g - b) / d + 360, 360);
    else if (max == g)
      hue = std::fmod(60 * (b - r) / d + 120, 360);
    else
      hue = std::fmod(60 * (r - g) / d + 240, 360);
  }
  double saturation = max > 0 ? d / max : 0;
  Hsb result{roundHalfUp(hue), roundHalfUp(saturation * 100), roundHalfUp(max * 100)};
  std::cout << red << "\t" << green << "\t" << blue << "\t" << "   -->  " << result.h << "\t" << result.s
            << "\t" << result.v << "\n";
  return result;
}

platform::Tween colorTransition(platform::Transitions& transitions, const std::shared_ptr<platform::DisplayObject>& object,
                                Rgb from, Rgb to, double time, double delay, platform::Easing easing) {
  std::weak_ptr<platform::DisplayObject> target = object;
  // The tween must not keep a removed object alive, so it holds it weakly.
  auto update = [target, from, to](double f) {
    auto o = target.lock();
    if (!o || o->removed() || dynamic_cast<platform::Group*>(o.get())) return;
    auto channel = [&](int i) { return static_cast<float>((from[i] + f * (to[i] - from[i])) / 255.0); };
    o->fill.r = channel(0);
    o->fill.g = channel(1);
    o->fill.b = channel(2);
  };
  return transitions.value(0, 1, update, {.time = time, .delay = delay, .easing = easing, .onComplete = {}});
}

}  // namespace hexlume
