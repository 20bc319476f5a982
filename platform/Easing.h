#pragma once
// The classic easing equations, normalised: progress 0..1 in, 0..1 out (overshooting for back
// and elastic).
namespace platform {

enum class Easing { linear, inExpo, outExpo, outQuad, inBack, outBounce, outElastic };

double ease(Easing curve, double progress);
const char* easingName(Easing curve);

}  // namespace platform
