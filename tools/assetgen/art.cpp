/*
 * Draws vector art through cairo: a shaded grey cube, a translucent badge and six power-up glyphs,
 * all computed from a position and a size so that they scale. drawCube takes its geometry from
 * fitHexagon and fills three faces of one hexagon, while drawGlyph picks a private drawing
 * function and brackets it with save and restore. heartPath and sparkStar only add a path, so the
 * caller must set a colour and paint it. The cairo context is the shared state: path, source, line
 * width, caps and dash carry over from one step to the next, so the order of calls matters.
 */
#include "art.h"

#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;

// Lies between the two gradient colours of drawBadge, so outlines and cuts drawn in it read as
// gaps through which the badge shows.
const Rgb badgeInk{0.13, 0.14, 0.18};
const Rgb white{1, 1, 1};
const Rgb spark{1.0, 0.78, 0.2};

// Fills one quadrilateral with a grey gradient running from light0 at (gx0, gy0) to light1 at
// (gx1, gy1); beyond these two points the end greys simply continue. The corners must be given in
// order around the outline.
void face(cairo_t* cr, const double (&xs)[4], const double (&ys)[4], double gx0, double gy0,
          double gx1, double gy1, double light0, double light1) {
  cairo_move_to(cr, xs[0], ys[0]);
  for (int i = 1; i < 4; ++i) cairo_line_to(cr, xs[i], ys[i]);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(gx0, gy0, gx1, gy1);
  cairo_pattern_add_color_stop_rgb(p, 0, light0, light0, light0);
  cairo_pattern_add_color_stop_rgb(p, 1, light1, light1, light1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(p);
}
}  // namespace

// A pointy-top hexagon is sqrt(3) radii wide and two radii high. The width therefore fixes the
// radius, and ySquash stretches or flattens the height to fill the box. For 151 x 175 with margin
// 1.208 the radius is about 85.8 and ySquash about 1.006. The width must exceed twice the margin,
// or the division by the radius breaks down.
HexFit fitHexagon(double w, double h, double margin) {
  const double radius = (w - 2 * margin) / std::sqrt(3.0);
  const double ySquash = (h - 2 * margin) / (2 * radius);
  return {w / 2, h / 2, radius, ySquash};
}

void drawCube(cairo_t* cr, double w, double h, double brightness) {
  const HexFit hex = fitHexagon(w, h, w * 0.008);
  const double r = hex.radius, cx = hex.cx, cy = hex.cy, sq = hex.ySquash;
  // dx is half the hexagon's width; dy is the height of the side corners above and below the
  // centre. All three faces meet at (cx, cy), so together they tile the hexagon without gaps.
  const double dx = r * std::sqrt(3.0) / 2, dy = r / 2 * sq, top = cy - r * sq, bottom = cy + r * sq;
  const double b = brightness;

  cairo_save(cr);
  // The faces are drawn with sharp corners; this clip is what rounds the silhouette, and it also
  // bounds the glow, which is painted without a shape of its own.
  roundHexagonPath(cr, cx, cy, r, r * 0.13, sq);
  cairo_clip(cr);
  // The faces never go darker than about 80 % grey: multiplied by the tile's colour they read
  // as three shades of that colour, not as a dark cube with a colour cast.
  const double topX[4] = {cx, cx + dx, cx, cx - dx}, topY[4] = {top, cy - dy, cy, cy - dy};
  face(cr, topX, topY, cx - dx, top, cx + dx, cy, 1.0 * b, 0.965 * b);
  const double leftX[4] = {cx - dx, cx, cx, cx - dx}, leftY[4] = {cy - dy, cy, bottom, cy + dy};
  face(cr, leftX, leftY, cx - dx, cy - dy, cx, bottom, 0.95 * b, 0.885 * b);
  const double rightX[4] = {cx, cx + dx, cx + dx, cx}, rightY[4] = {cy, cy - dy, cy + dy, bottom};
  face(cr, rightX, rightY, cx, cy, cx + dx, bottom, 0.86 * b, 0.8 * b);

  // Soft bevels: a light seam along the three inner edges and a gentle glow off the top corner.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, r * 0.03);
  // All three seams go into one stroke. Stroked separately, the 90 % opaque lines would overlap at
  // the centre and leave a brighter spot there.
  setColour(cr, grey(b), 0.9);
  cairo_move_to(cr, cx - dx, cy - dy);
  cairo_line_to(cr, cx, cy);
  cairo_line_to(cr, cx + dx, cy - dy);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, bottom);
  cairo_stroke(cr);
  // The glow starts at a point left of and above the top face's centre and has faded to nothing at
  // distance r from that centre.
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx - dx * 0.2, cy - dy * 1.2, 0, cx, cy - dy, r);
  cairo_pattern_add_color_stop_rgba(glow, 0, b, b, b, 0.35);
  cairo_pattern_add_color_stop_rgba(glow, 1, b, b, b, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // A slightly darker rim gives the silhouette a clean edge against a light background.
  roundHexagonPath(cr, cx, cy, r, r * 0.13, sq);
  // The clip is still active and cuts off the outer half of this line, so only about 0.025 r of
  // rim shows, all of it inside the hexagon.
  cairo_set_line_width(cr, r * 0.05);
  setColour(cr, grey(0.8 * b), 0.6);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawBadge(cairo_t* cr, double cx, double cy, double radius) {
  cairo_save(cr);
  roundHexagonPath(cr, cx, cy, radius, radius * 0.2);
  cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy - radius, cx, cy + radius);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.22, 0.23, 0.29, 0.82);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.08, 0.11, 0.86);
  cairo_set_source(cr, p);
  // Keeps the path so that the rim follows the same outline. The rim straddles it, so the badge
  // reaches 0.035 radius beyond the hexagon.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, radius * 0.07);
  setColour(cr, white, 0.95);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Starts at the lower tip, runs up the left lobe to the notch at cy - 0.5 s and comes back down
// the right side with mirrored control points. A change to one half needs the same change, with
// the sign of x flipped, in the other.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
  // Two lobes and a point, built from Bezier curves; s is the half width.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + 0.95 * s);
  cairo_curve_to(cr, cx - 0.35 * s, cy + 0.6 * s, cx - 1.05 * s, cy + 0.15 * s, cx - 1.0 * s, cy - 0.35 * s);
  cairo_curve_to(cr, cx - 0.95 * s, cy - 0.95 * s, cx - 0.2 * s, cy - 1.05 * s, cx, cy - 0.5 * s);
  cairo_curve_to(cr, cx + 0.2 * s, cy - 1.05 * s, cx + 0.95 * s, cy - 0.95 * s, cx + 1.0 * s, cy - 0.35 * s);
  cairo_curve_to(cr, cx + 1.05 * s, cy + 0.15 * s, cx + 0.35 * s, cy + 0.6 * s, cx, cy + 0.95 * s);
  cairo_close_path(cr);
}

namespace {

void sparkStar(cairo_t* cr, double x, double y, double s) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 16; ++i) {
    // Sixteen steps of pi / 8 make a full turn. Subtracting pi / 2 puts the first vertex straight
    // up, since y grows downwards: i = 0 gives (x, y - s). The even vertices form eight tips.
    const double a = i * pi / 8 - pi / 2;
    const double rr = (i % 2 == 0) ? s : s * (i % 4 == 0 ? 0.38 : 0.3);
    if (i == 0) cairo_move_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
    else cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

void bonusTime(cairo_t* cr, double cx, double cy, double s) {
  // The dial sits 0.1 s below the centre to make room for the winder, whose top edge ends up at cy
  // - 0.74 s.
  const double r = 0.58 * s, y = cy + 0.1 * s;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, white);
  // Winder and the two side buttons of a stopwatch.
  roundRectPath(cr, cx - 0.13 * s, y - r - 0.26 * s, 0.26 * s, 0.17 * s, 0.04 * s);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.1 * s);
  cairo_move_to(cr, cx, y - r - 0.1 * s);
  cairo_line_to(cr, cx, y - r);
  cairo_stroke(cr);
  cairo_arc(cr, cx, y, r, 0, 2 * pi);
  cairo_set_line_width(cr, 0.13 * s);
  cairo_stroke(cr);
  // The elapsed sector, filled, so the face reads as "time" even at small sizes.
  cairo_move_to(cr, cx, y);
  // From twelve o'clock clockwise to four o'clock, a third of the dial. The move to the centre
  // beforehand makes cairo join it to the arc, which turns the arc into a sector.
  cairo_arc(cr, cx, y, r * 0.7, -pi / 2, pi / 6);
  cairo_close_path(cr);
  setColour(cr, spark);
  cairo_fill(cr);
  setColour(cr, white);
  cairo_set_line_width(cr, 0.09 * s);
  cairo_move_to(cr, cx, y);
  cairo_line_to(cr, cx, y - r * 0.72);
  cairo_stroke(cr);
  // The plus: more time.
  const double px = cx + 0.62 * s, py = cy - 0.52 * s, pl = 0.2 * s;
  // The plus is drawn twice: first in dark ink at double width, then in yellow. The dark strokes
  // stay visible as a border of 0.055 s that separates the plus from the dial.
  cairo_set_line_width(cr, 0.22 * s);
  setColour(cr, badgeInk);
  cairo_move_to(cr, px - pl, py); cairo_line_to(cr, px + pl, py);
  cairo_move_to(cr, px, py - pl); cairo_line_to(cr, px, py + pl);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.11 * s);
  setColour(cr, spark);
  cairo_move_to(cr, px - pl, py); cairo_line_to(cr, px + pl, py);
  cairo_move_to(cr, px, py - pl); cairo_line_to(cr, px, py + pl);
  cairo_stroke(cr);
}

void colourBomb(cairo_t* cr, double cx, double cy, double s) {
  const double r = 0.52 * s, bx = cx - 0.08 * s, by = cy + 0.14 * s;
  // The six colours of the first palette, softened so they sit together on the dark badge.
  const Rgb colours[6] = {{1, 0.42, 0.3}, {1, 0.9, 0.25}, {0.35, 0.95, 0.4},
                          {0.3, 0.95, 0.95}, {0.3, 0.6, 1}, {0.82, 0.4, 1}};
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, bx, by);
    // Each sector spans 60 degrees, and the first starts at twelve o'clock. The white ring drawn
    // afterwards covers their outer edges.
    cairo_arc(cr, bx, by, r, -pi / 2 + i * pi / 3, -pi / 2 + (i + 1) * pi / 3);
    cairo_close_path(cr);
    setColour(cr, colours[i]);
    cairo_fill(cr);
  }
  cairo_arc(cr, bx, by, r, 0, 2 * pi);
  cairo_set_line_width(cr, 0.1 * s);
  setColour(cr, white);
  cairo_stroke(cr);
  // Shine.
  cairo_arc(cr, bx, by, r * 0.62, pi * 1.1, pi * 1.45);
  cairo_set_line_width(cr, 0.09 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, white, 0.85);
  cairo_stroke(cr);
  // Cap, fuse and spark.
  cairo_save(cr);
  // Moves the origin to the upper right rim, at 0.68 * sqrt(2) = 0.96 r from the centre, and turns
  // it by 45 degrees so that the cap points outwards.
  cairo_translate(cr, bx + r * 0.68, by - r * 0.68);
  cairo_rotate(cr, pi / 4);
  roundRectPath(cr, -0.13 * s, -0.1 * s, 0.26 * s, 0.18 * s, 0.03 * s);
  setColour(cr, white);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_move_to(cr, bx + r * 0.78, by - r * 0.8);
  cairo_curve_to(cr, bx + r * 0.95, by - r * 1.25, bx + r * 1.25, by - r * 1.25, bx + r * 1.35, by - r * 1.5);
  // The restore above brought back the 85 % white and the round caps set for the shine, and the
  // fuse is stroked with them.
  cairo_set_line_width(cr, 0.07 * s);
  cairo_stroke(cr);
  sparkStar(cr, bx + r * 1.38, by - r * 1.55, 0.26 * s);
  setColour(cr, spark);
  cairo_fill(cr);
}

void slowDown(cairo_t* cr, double cx, double cy, double s) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, white);
  // Body with the head raised at the front, then the two feelers.
  cairo_set_line_width(cr, 0.2 * s);
  cairo_move_to(cr, cx - 0.7 * s, cy + 0.45 * s);
  cairo_line_to(cr, cx + 0.42 * s, cy + 0.45 * s);
  cairo_curve_to(cr, cx + 0.62 * s, cy + 0.45 * s, cx + 0.66 * s, cy + 0.3 * s, cx + 0.64 * s, cy + 0.08 * s);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.06 * s);
  cairo_move_to(cr, cx + 0.6 * s, cy + 0.05 * s);
  cairo_line_to(cr, cx + 0.52 * s, cy - 0.3 * s);
  cairo_move_to(cr, cx + 0.68 * s, cy + 0.05 * s);
  cairo_line_to(cr, cx + 0.84 * s, cy - 0.24 * s);
  cairo_stroke(cr);
  cairo_arc(cr, cx + 0.52 * s, cy - 0.32 * s, 0.07 * s, 0, 2 * pi);
  // cairo links the two circles with a line, but the fill runs back along the same line, so it
  // encloses no area and only two dots appear. A stroke would show it.
  cairo_arc(cr, cx + 0.85 * s, cy - 0.26 * s, 0.07 * s, 0, 2 * pi);
  cairo_fill(cr);
  // Shell with a spiral cut into it.
  const double sx = cx - 0.08 * s, sy = cy - 0.02 * s, sr = 0.42 * s;
  // Drawn after the body so that the shell covers part of its upper edge.
  cairo_arc(cr, sx, sy, sr, 0, 2 * pi);
  setColour(cr, spark);
  cairo_fill_preserve(cr);
  setColour(cr, white);
  cairo_set_line_width(cr, 0.08 * s);
  cairo_stroke(cr);
  setColour(cr, badgeInk);
  cairo_set_line_width(cr, 0.07 * s);
  double a = 0;
  cairo_move_to(cr, sx, sy);
  for (int i = 1; i <= 40; ++i) {
    a = i * (2.4 * pi / 40);
    // The radius grows evenly with the angle through 1.2 turns and ends at 0.78 sr. With half the
    // line width that is about 0.363 s, just inside the white rim, whose inner edge lies at 0.38
    // s.
    const double rr = sr * 0.78 * i / 40.0;
    cairo_line_to(cr, sx + rr * std::cos(a + pi), sy + rr * std::sin(a + pi));
  }
  cairo_stroke(cr);
}

void pointsX2(cairo_t* cr, double cx, double cy, double s) {
  setColour(cr, white);
  useFace(cr, Face::bold, 1.05 * s);
  // textWidth measures in the face set last, so each character is measured right after its size is
  // chosen.
  const double w2 = textWidth(cr, "2");
  useFace(cr, Face::bold, 0.62 * s);
  const double wx = textWidth(cr, "x");
  // Centres the pair as a whole. With s = 100 and widths 60 for the 2 and 40 for the x, the row is
  // 104 wide: it starts at cx - 52, the x is centred at cx - 32 and the 2 at cx + 22.
  const double left = cx - (w2 + wx + 0.04 * s) / 2;
  centredText(cr, "x", left + wx / 2, cy + 0.12 * s);
  useFace(cr, Face::bold, 1.05 * s);
  centredText(cr, "2", left + wx + 0.04 * s + w2 / 2, cy + 0.02 * s);
}

void oneUp(cairo_t* cr, double cx, double cy, double s) {
  heartPath(cr, cx, cy + 0.02 * s, 0.68 * s);
  setColour(cr, {0.97, 0.3, 0.42});
  cairo_fill_preserve(cr);
  setColour(cr, white);
  cairo_set_line_width(cr, 0.08 * s);
  cairo_stroke(cr);
  useFace(cr, Face::bold, 0.62 * s);
  centredText(cr, "+1", cx, cy - 0.04 * s, 0.01 * s);
}

void catapult(cairo_t* cr, double cx, double cy, double s) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, white);
  // The flight path: dashes that rise from the lower left and drop onto the far field.
  const double dash[] = {0.14 * s, 0.12 * s};
  // Round caps lengthen each dash by the line width, so 0.14 s on and 0.12 s off appear as 0.23 s
  // on and 0.03 s off.
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 0.09 * s);
  cairo_move_to(cr, cx - 0.7 * s, cy + 0.55 * s);
  cairo_curve_to(cr, cx - 0.55 * s, cy - 0.55 * s, cx + 0.35 * s, cy - 0.75 * s, cx + 0.55 * s, cy - 0.05 * s);
  cairo_stroke(cr);
  // Back to solid lines, or the arrow head would be dashed as well.
  cairo_set_dash(cr, nullptr, 0, 0);
  // Arrow head at the landing point.
  cairo_move_to(cr, cx + 0.38 * s, cy - 0.12 * s);
  cairo_line_to(cr, cx + 0.56 * s, cy + 0.08 * s);
  cairo_line_to(cr, cx + 0.72 * s, cy - 0.18 * s);
  cairo_set_line_width(cr, 0.1 * s);
  cairo_stroke(cr);
  // The thrown tile, a small cube with a yellow top, riding on top of the arc.
  const double mx = cx - 0.05 * s, my = cy - 0.2 * s, mr = 0.3 * s;
  // The same hexagon geometry as in drawCube, without the squash; the faces are opaque and hide
  // the stretch of the arc behind them.
  const double dx = mr * std::sqrt(3.0) / 2, dy = mr / 2;
  cairo_move_to(cr, mx, my - mr); cairo_line_to(cr, mx + dx, my - dy);
  cairo_line_to(cr, mx, my); cairo_line_to(cr, mx - dx, my - dy); cairo_close_path(cr);
  setColour(cr, spark);
  cairo_fill(cr);
  cairo_move_to(cr, mx - dx, my - dy); cairo_line_to(cr, mx, my); cairo_line_to(cr, mx, my + mr);
  cairo_line_to(cr, mx - dx, my + dy); cairo_close_path(cr);
  setColour(cr, white);
  cairo_fill(cr);
  cairo_move_to(cr, mx + dx, my - dy); cairo_line_to(cr, mx, my); cairo_line_to(cr, mx, my + mr);
  cairo_line_to(cr, mx + dx, my + dy); cairo_close_path(cr);
  setColour(cr, grey(0.78));
  cairo_fill(cr);
}

}  // namespace

// The save and restore keep caps, joins, dashes and colours from leaking into later drawings. A
// new Glyph value needs its own case here, since an unmatched one draws nothing.
void drawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, double radius) {
  cairo_save(cr);
  switch (glyph) {
    case Glyph::bonusTime: bonusTime(cr, cx, cy, radius); break;
    case Glyph::colourBomb: colourBomb(cr, cx, cy, radius); break;
    case Glyph::slowDown: slowDown(cr, cx, cy, radius); break;
    case Glyph::pointsX2: pointsX2(cr, cx, cy, radius); break;
    case Glyph::oneUp: oneUp(cr, cx, cy, radius); break;
    case Glyph::catapult: catapult(cr, cx, cy, radius); break;
  }
  cairo_restore(cr);
}

}  // namespace assetgen
