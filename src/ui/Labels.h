#pragma once
// The game's two faces and the flash of a touched label.
#include <memory>

#include "platform/DisplayObject.h"
#include "platform/Transition.h"

namespace hexlume {

// The light face of every spaced-capitals label, and the bold one of the combo caption and
// the Versus "G O".
inline constexpr const char* kLightFont = "Futura-Light";
inline constexpr const char* kBoldFont = "FuturaBT-Bold";

// A touched label flashes: its opacity drops to from and comes back to 1 over 1200 ms, easing
// out. A flash that is still running gives way to the new one.
void flashLabel(platform::Transitions& transitions, const std::shared_ptr<platform::DisplayObject>& label,
                double from = 0.2);

}  // namespace hexlume
