#pragma once
// Colours as the game speaks of them: red, green, blue in 0..255, converted to and from hue,
// saturation and brightness, and faded on screen from one colour to another.
#include <array>
#include <memory>

#include "platform/DisplayObject.h"
#include "platform/Transition.h"

namespace hexlume {

using Rgb = std::array<int, 3>;

// The scales differ on purpose: hsb2rgb takes fractions, rgb2hsb gives whole percents, and
// callers of rgb2hsb only take the hue back.
struct Hsb {
  int h = 0;  // degrees, 0..360
  int s = 0;  // percent
  int v = 0;  // percent
};

// Hue in degrees (any value: it wraps around the circle), saturation and brightness 0..1
// (clamped).
Rgb hsb2rgb(double hue, double saturation, double brightness);
// Channels 0..255 (clamped). Prints the inputs and the result on the console.
Hsb rgb2hsb(int red, int green, int blue);

// Tints the object from one colour to the other over time ms after delay ms; the object keeps
// its colour until the first step after the delay and ends exactly on the to-colour. An object
// that is gone by then, or a group (which has no colour of its own), is left alone.
platform::Tween colorTransition(platform::Transitions& transitions, const std::shared_ptr<platform::DisplayObject>& object,
                                Rgb from = {255, 255, 255}, Rgb to = {0, 0, 0}, double time = 1000,
                                double delay = 0, platform::Easing easing = platform::Easing::linear);

}  // namespace hexlume
