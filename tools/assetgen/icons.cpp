#include "icons.h"

#include "art.h"
#include "gfx.h"

namespace assetgen {

namespace {

// One tile's cube in the colours of the title band, blue at the top running into magenta: the
// same white cube the game tints, multiplied by the colour as the game's multiply blend does.
// The cube fills `share` of the icon's side, centred.
void drawTintedCube(cairo_t* cr, int size, double share) {
  const double margin = size * (1 - share) / 2;
  cairo_save(cr);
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
  cairo_restore(cr);
}

Surface drawIcon(int size) {
  Surface surface = makeSurface(size, size);
  drawTintedCube(makeContext(surface).get(), size, 0.92);
  cairo_surface_flush(surface.get());
  return surface;
}

// An icon without transparency, on the game's background colour: home screens cut it to their
// own shape (a circle, a rounded square), so the cube stays inside the middle circle that every
// shape keeps (a radius of 40 % of the side, less a little for the cube's shadow). The home
// screens that cut nothing but rounded corners get a larger cube.
Surface drawOpaqueIcon(int size, double share) {
  Surface surface = makeSurface(size, size);
  Context context = makeContext(surface);
  cairo_t* cr = context.get();
  cairo_set_source_rgb(cr, 0xf0 / 255.0, 0xf0 / 255.0, 0xe6 / 255.0);
  cairo_paint(cr);
  drawTintedCube(cr, size, share);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

void writeIcons(const std::filesystem::path& out) {
  const std::filesystem::path folder = out / "icons";
  std::filesystem::create_directories(folder);
  auto file = [&folder](const std::string& kind, int size) {
    return (folder / ("hexlume-" + kind + std::to_string(size) + ".png")).string();
  };
  for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512}) writePng(drawIcon(size), file("", size));
  for (int size : {192, 512}) writePng(drawOpaqueIcon(size, 0.7), file("maskable-", size));
  writePng(drawOpaqueIcon(180, 0.84), file("touch-", 180));
}

}  // namespace assetgen
