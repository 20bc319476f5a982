#pragma once
#include "gfx.h"

#include <string_view>

namespace assetgen {

// The whole sprite sheet at the given scale (1 for "sprites.png", 2 for "sprites@2x.png"):
// every frame is drawn as vectors at that scale and clipped to its own rectangle.
Surface drawSheet(int scale);
// One frame on its own, w x h units, for the contact sheet.
void drawFrame(cairo_t* cr, std::string_view name, double w, double h);

}  // namespace assetgen
