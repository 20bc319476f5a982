#pragma once
// The drawings that appear in more than one asset: the cube, the power-up glyphs, small marks.
#include "gfx.h"

namespace assetgen {

// The tile's cube filling a w x h box: three rhombic faces of a pointy-top hexagon, lit from
// the upper left. brightness scales every face (1 for the tile itself).
void drawCube(cairo_t* cr, double w, double h, double brightness = 1.0);
// Circumradius and centre of the cube's hexagon in a w x h box.
struct HexFit {
  double cx, cy, radius, ySquash;
};
HexFit fitHexagon(double w, double h, double margin);

enum class Glyph { bonusTime, colourBomb, slowDown, pointsX2, oneUp, catapult };
// A dark, slightly translucent hexagonal badge with a white rim: it keeps a white glyph
// readable over a cube of any colour.
void drawBadge(cairo_t* cr, double cx, double cy, double radius);
// A glyph that fits in a circle of the given radius around (cx, cy).
void drawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, double radius);

void heartPath(cairo_t* cr, double cx, double cy, double size);

}  // namespace assetgen
