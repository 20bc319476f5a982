#include "icons.h"

#include "art.h"
#include "gfx.h"

namespace assetgen {

namespace {

// One tile's cube in the colours of the title band, blue at the top running into magenta: the
// same white cube the game tints, multiplied by the colour as the game's multiply blend does.
Surface drawIcon(int size) {
  Surface surface = makeSurface(size, size);
  Context context = makeContext(surface);
  cairo_t* cr = context.get();
  const double margin = size * 0.04;
  cairo_translate(cr, margin, margin);
  const double box = size - 2 * margin;
  drawCube(cr, box, box);
  const HexFit hex = fitHexagon(box, box, box * 0.008);
  cairo_pattern_t* tint = cairo_pattern_create_linear(0, 0, box * 0.4, box);
  cairo_pattern_add_color_stop_rgb(tint, 0, 0.25, 0.55, 1.0);
  cairo_pattern_add_color_stop_rgb(tint, 0.55, 0.45, 0.3, 0.95);
  cairo_pattern_add_color_stop_rgb(tint, 1, 0.9, 0.25, 0.75);
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  roundHexagonPath(cr, hex.cx, hex.cy, hex.radius, hex.radius * 0.13, hex.ySquash);
  cairo_set_source(cr, tint);
  cairo_fill(cr);
  cairo_pattern_destroy(tint);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

void writeIcons(const std::filesystem::path& out) {
  std::filesystem::create_directories(out / "icons");
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
    writePng(drawIcon(size), (out / "icons" / ("hexlume-" + std::to_string(size) + ".png")).string());
}

}  // namespace assetgen
