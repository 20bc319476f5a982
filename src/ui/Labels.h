#pragma once
// The game's two faces, the flash of a touched label and the shade of white words over tiles.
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

// White letters over tiles of any colour, yellow and cyan too, read in a soft dark shade.
void shadeOverTiles(platform::Text& text);

}  // namespace hexlume
