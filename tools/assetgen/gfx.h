#pragma once
// Drawing helpers shared by the sheet, the images and the contact sheet.
#include <cairo.h>

#include <memory>
#include <string>

namespace assetgen {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface makeSurface(int width, int height);
Context makeContext(const Surface& surface);

void writePng(const Surface& surface, const std::string& path);
// JPEG has no alpha: the surface is flattened as it is (draw it opaque).
void writeJpeg(const Surface& surface, const std::string& path, int quality);

struct Rgb {
  double r, g, b;
};
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
Rgb grey(double level);

// A regular hexagon with a vertex at the top (the tile's shape), given the centre and
// the circumradius; ySquash stretches it vertically to fit frames that are not exactly regular.
void hexagonPath(cairo_t* cr, double cx, double cy, double radius, double ySquash = 1.0);
// The same hexagon with its corners rounded by cornerRadius.
void roundHexagonPath(cairo_t* cr, double cx, double cy, double radius, double cornerRadius,
                      double ySquash = 1.0);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);

// The game's two typefaces, loaded from the font files so the lettering never depends on
// what the machine's font configuration would substitute.
enum class Face { light, bold };
void useFace(cairo_t* cr, Face face, double size);
// Draws text centred on (cx, cy) with letterSpacing extra units between glyphs; returns its width.
double centredText(cairo_t* cr, const std::string& text, double cx, double cy,
                   double letterSpacing = 0.0, bool fill = true);
double textWidth(cairo_t* cr, const std::string& text, double letterSpacing = 0.0);

}  // namespace assetgen
