/*
 * Paints every frame of the sprite sheet as vectors with cairo. drawSheet walks spr::frameTable,
 * moves the origin to each frame's corner and calls drawFrame, which looks the name up in
 * painters(), clips to the frame and runs the painter found. Painters get only a width and a
 * height and place nearly everything as fractions of them, so one painter serves frames of
 * different sizes. They may leave line caps, joins and widths changed, because drawFrame saves and
 * restores that state around them. The current path is not part of the saved state, so a painter
 * has to use up with a fill or stroke whatever path it builds.
 */
#include "sheet.h"

#include "art.h"
#include "sprites/FrameTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;
const Rgb ink{0.2, 0.21, 0.24};  // the colour of the small interface marks
const Rgb white{1, 1, 1};

using Painter = std::function<void(cairo_t*, double w, double h)>;

void title(cairo_t* cr, double w, double h) {
  // The letters are spread to span the frame; a faint shadow keeps them apart from light cubes.
  const std::string word = "HEXLUME";
  // The face has to be chosen before the letters are measured, since the extents below depend on
  // it.
  useFace(cr, Face::light, h * 1.16);
  double advance = 0;
  for (char c : word) {
    cairo_text_extents_t e;
    const char g[2] = {c, 0};
    cairo_text_extents(cr, g, &e);
    advance += e.x_advance;
  }
  // Seven letters have six gaps, and those share what the letters leave of 98.5% of the width.
  // With w = 200 and letters adding up to 137, each gap gets (197 - 137) / 6 = 10. Letters wider
  // than the frame would give a negative spacing and move together.
  const double spacing = (w * 0.985 - advance) / (word.size() - 1);
  cairo_save(cr);
  // This shift adds to the offset in the call below: the shadow ends up 0.01 h to the right and
  // 0.045 h down.
  cairo_translate(cr, 0, h * 0.025);
  setColour(cr, grey(0), 0.16);
  centredText(cr, word, w / 2 + h * 0.01, h / 2 + h * 0.02, spacing);
  cairo_restore(cr);
  // Filled and traced once more, a shade heavier than the light face alone, so the thin
  // strokes hold up over the busy cubes behind the title.
  setColour(cr, white);
  // The last argument leaves the letters as the current path, which the fill and the stroke after
  // it both need.
  centredText(cr, word, w / 2, h / 2, spacing, false);
  cairo_fill_preserve(cr);
  // A stroke is centred on its path, so each letter grows by half of this width, 0.009 h, on every
  // side.
  cairo_set_line_width(cr, h * 0.018);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void cubeOutline(cairo_t* cr, double w, double h) {
  const HexFit hex = fitHexagon(w, h, w * 0.02);
  roundHexagonPath(cr, hex.cx, hex.cy, hex.radius, hex.radius * 0.13, hex.ySquash);
  cairo_set_line_width(cr, w * 0.03);
  setColour(cr, white);
  cairo_stroke(cr);
}

// Both diagonals go into one path and one stroke, so a translucent cross does not turn darker
// where they meet. The arm is measured along x and y, and the round caps add half the width: in
// missFlash the mark reaches 0.2 w + 0.055 w = 0.255 w from the centre.
void cross(cairo_t* cr, double cx, double cy, double arm, double width, Rgb colour, double alpha) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  setColour(cr, colour, alpha);
  cairo_move_to(cr, cx - arm, cy - arm); cairo_line_to(cr, cx + arm, cy + arm);
  cairo_move_to(cr, cx + arm, cy - arm); cairo_line_to(cr, cx - arm, cy + arm);
  cairo_stroke(cr);
}

// The two miss frames alternate a light cube with a dark cross and a dark cube with a light
// cross, so the tile flickers in its own colour instead of turning into another colour.
void missFlash(cairo_t* cr, double w, double h, bool first) {
  drawCube(cr, w, h, first ? 1.0 : 0.42);
  cross(cr, w / 2, h / 2, w * 0.2, w * 0.11, first ? grey(0.18) : white, first ? 0.85 : 0.95);
}

void powerUp(cairo_t* cr, double w, double h, Glyph glyph) {
  // The area outside the badge stays clear: the tinted tile below shows through around it.
  drawBadge(cr, w / 2, h / 2, w * 0.4);
  drawGlyph(cr, glyph, w / 2, h / 2, w * 0.27);
}

void helpIcon(cairo_t* cr, double w, double h, Glyph glyph) {
  // Unlike powerUp, this paints a cube of its own under the badge, so the icon does not depend on
  // a tile below it.
  drawCube(cr, w, h);
  drawBadge(cr, w / 2, h / 2, w * 0.4);
  drawGlyph(cr, glyph, w / 2, h / 2, w * 0.26);
}

void pointsSign(cairo_t* cr, double w, double h) {
  drawBadge(cr, w / 2, h / 2, w * 0.47);
  drawGlyph(cr, Glyph::pointsX2, w / 2, h / 2, w * 0.33);
}

// Strokes a full ring; r is the middle of the line, so the ring reaches r + lineWidth / 2.
// cairo_arc draws a line from the current point if there is one, so callers must come here with an
// empty path.
void clockFace(cairo_t* cr, double cx, double cy, double r, Rgb colour, double lineWidth) {
  cairo_arc(cr, cx, cy, r, 0, 2 * pi);
  cairo_set_line_width(cr, lineWidth);
  setColour(cr, colour);
  cairo_stroke(cr);
}

// Seven frames of one turn: the hand advances a seventh of the dial per frame and drags a
// fading wedge behind it, so the loop of the waiting clock never shows a jump.
void waitingClock(cairo_t* cr, double w, double h, int step) {
  // The dial sits below the middle to leave room for the knob on top. With w = h = 100 the centre
  // is at y = 55 and r = 39: the knob starts at y = 4 and the ring ends at 55 + 39 + 3.5 = 97.5.
  const double cx = w / 2, cy = h * 0.55, r = w * 0.39;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, ink);
  roundRectPath(cr, cx - w * 0.08, cy - r - h * 0.12, w * 0.16, h * 0.07, w * 0.02);
  cairo_fill(cr);
  cairo_set_line_width(cr, w * 0.05);
  // In the same 100 unit frame the stem starts at y = 10, inside the knob that spans 4 to 11, so
  // no gap opens between them.
  cairo_move_to(cr, cx, cy - r - h * 0.06);
  cairo_line_to(cr, cx, cy - r);
  cairo_stroke(cr);
  clockFace(cr, cx, cy, r, ink, w * 0.07);
  for (int i = 0; i < 12; ++i) {
    const double a = i * pi / 6;
    // The marks at 0, 90, 180 and 270 degrees start further in and so come out longer; all twelve
    // end at 0.86 r.
    const double inner = i % 3 == 0 ? 0.72 : 0.8;
    cairo_move_to(cr, cx + r * inner * std::cos(a), cy + r * inner * std::sin(a));
    cairo_line_to(cr, cx + r * 0.86 * std::cos(a), cy + r * 0.86 * std::sin(a));
  }
  // The width counts at the moment of stroking, so setting it after the loop still covers all
  // twelve marks.
  cairo_set_line_width(cr, w * 0.03);
  cairo_stroke(cr);
  // y grows downwards, so -pi / 2 points up and larger angles turn clockwise. Step 0 stands at -90
  // degrees, step 1 at about -38.6; step 7 would equal step 0, which is why the steps run from 0
  // to 6.
  const double hand = -pi / 2 + step * 2 * pi / 7;
  cairo_move_to(cr, cx, cy);
  // The negative arc runs back from the hand to its place one frame earlier. cairo_arc would raise
  // the end angle by a full turn and sweep the other six sevenths of the dial.
  cairo_arc_negative(cr, cx, cy, r * 0.7, hand, hand - 2 * pi / 7);
  cairo_close_path(cr);
  setColour(cr, ink, 0.22);
  cairo_fill(cr);
  setColour(cr, ink);
  cairo_set_line_width(cr, w * 0.06);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.66 * std::cos(hand), cy + r * 0.66 * std::sin(hand));
  cairo_stroke(cr);
  // The hub is drawn last to cover the tip of the wedge and the start of the hand; its radius is
  // twice the hand's half width.
  cairo_arc(cr, cx, cy, w * 0.06, 0, 2 * pi);
  cairo_fill(cr);
}

void smallClock(cairo_t* cr, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = w * 0.4;
  clockFace(cr, cx, cy, r, ink, w * 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, w * 0.09);
  // Both hands are one bent line through the centre, so they join there without a hub: one points
  // straight up, the other to the right and a little down.
  cairo_move_to(cr, cx, cy - r * 0.6);
  cairo_line_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.45, cy + r * 0.2);
  cairo_stroke(cr);
}

// The round-cornered hexagon behind the small buttons; "aktiv" buttons are filled with ink
// and carry their mark in white, the others are outlined.
void buttonBase(cairo_t* cr, double w, double h, bool filled) {
  const HexFit hex = fitHexagon(w, h, w * 0.06);
  roundHexagonPath(cr, hex.cx, hex.cy, hex.radius, hex.radius * 0.2, hex.ySquash);
  setColour(cr, ink);
  if (filled) {
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, w * 0.07);
    cairo_stroke(cr);
  }
}

void pauseButton(cairo_t* cr, double w, double h, bool active) {
  buttonBase(cr, w, h, active);
  // The mark takes the opposite of the base: ink on an ink hexagon would vanish.
  setColour(cr, active ? white : ink);
  // The bars span 0.33 to 0.45 and 0.55 to 0.67 of the width, mirrored about the middle. Both are
  // collected in one path for a single fill, which relies on roundRectPath adding to the path and
  // not clearing it.
  roundRectPath(cr, w * 0.33, h * 0.33, w * 0.12, h * 0.34, w * 0.03);
  roundRectPath(cr, w * 0.55, h * 0.33, w * 0.12, h * 0.34, w * 0.03);
  cairo_fill(cr);
}

void menuButton(cairo_t* cr, double w, double h, bool active) {
  buttonBase(cr, w, h, active);
  setColour(cr, active ? white : ink);
  // The bars start at 0.36, 0.48 and 0.60 of the height; each is 0.065 high, which leaves gaps of
  // 0.055.
  for (int i = 0; i < 3; ++i) roundRectPath(cr, w * 0.3, h * (0.36 + 0.12 * i), w * 0.4, h * 0.065, w * 0.03);
  cairo_fill(cr);
}

void shareButton(cairo_t* cr, double w, double h, bool active) {
  buttonBase(cr, w, h, active);
  const Rgb mark = active ? white : ink;
  const double ax = w * 0.36, ay = h * 0.5, bx = w * 0.63, by = h * 0.36, cx = w * 0.63, cy = h * 0.64;
  setColour(cr, mark);
  cairo_set_line_width(cr, w * 0.06);
  // One line from the upper right dot through the left one to the lower right, drawn first so that
  // the dots cover its ends and its bend.
  cairo_move_to(cr, bx, by); cairo_line_to(cr, ax, ay); cairo_line_to(cr, cx, cy);
  cairo_stroke(cr);
  // Only the first pair is spelled out: it fixes the element type for the two braced ones. Each
  // dot is filled inside the loop, because arcs gathered in one path would be linked by lines.
  for (auto [x, y] : {std::pair{ax, ay}, {bx, by}, {cx, cy}}) {
    cairo_arc(cr, x, y, w * 0.085, 0, 2 * pi);
    cairo_fill(cr);
  }
}

void toggle(cairo_t* cr, double w, double h, bool on) {
  // The corner radius is half the pill's height, which makes its ends half circles. For w = 90 and
  // h = 50 this gives pad = 6, ph = 38 and r = 19.
  const double pad = h * 0.12, ph = h - 2 * pad, r = ph / 2;
  roundRectPath(cr, pad, pad, w - 2 * pad, ph, r);
  if (on) {
    setColour(cr, ink);
    cairo_fill(cr);
  } else {
    setColour(cr, white, 0.6);
    cairo_fill_preserve(cr);
    setColour(cr, grey(0.55));
    cairo_set_line_width(cr, h * 0.07);
    cairo_stroke(cr);
  }
  // The knob shares its centre with the half circle at its end, so the margin around it is an even
  // 0.28 r. In the 90 x 50 example it sits at x = 65 when on and at x = 25 when off.
  const double kx = on ? w - pad - r : pad + r;
  cairo_arc(cr, kx, h / 2, r * 0.72, 0, 2 * pi);
  setColour(cr, on ? white : grey(0.55));
  cairo_fill(cr);
}

void heart(cairo_t* cr, double w, double h, bool alive) {
  heartPath(cr, w / 2, h * 0.5, w * 0.42);
  if (alive) {
    // The gradient runs in the frame's coordinates, from 10% to 90% of the height; beyond its ends
    // the end colours continue.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h * 0.1, 0, h * 0.9);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.42, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.13, 0.27);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so the one from the create call has to
    // be given back here.
    cairo_pattern_destroy(p);
    cairo_arc(cr, w * 0.33, h * 0.36, w * 0.07, 0, 2 * pi);
    setColour(cr, white, 0.7);
    cairo_fill(cr);
  } else {
    setColour(cr, grey(0.5), 0.18);
    cairo_fill_preserve(cr);
    setColour(cr, grey(0.5));
    cairo_set_line_width(cr, w * 0.07);
    cairo_stroke(cr);
  }
}

void box(cairo_t* cr, double w, double h, bool crossed) {
  // Taken from the width alone, so the box stays square in any frame.
  const double side = w * 0.74;
  roundRectPath(cr, (w - side) / 2, (h - side) / 2, side, side, w * 0.1);
  setColour(cr, ink);
  cairo_set_line_width(cr, w * 0.08);
  cairo_stroke(cr);
  // For w = 100 the cross reaches 17.8 + 4.5 = 22.3 from the centre, clear of the box's inner edge
  // at 37 - 4 = 33.
  if (crossed) cross(cr, w / 2, h / 2, side * 0.24, w * 0.09, ink, 1);
}

void emptySlot(cairo_t* cr, double w, double h) {
  const HexFit hex = fitHexagon(w, h, w * 0.08);
  const double dash[] = {w * 0.08, w * 0.07};
  cairo_set_dash(cr, dash, 2, 0);
  roundHexagonPath(cr, hex.cx, hex.cy, hex.radius, hex.radius * 0.2, hex.ySquash);
  setColour(cr, ink, 0.45);
  cairo_set_line_width(cr, w * 0.06);
  cairo_stroke(cr);
  // A dash count of zero switches back to solid lines.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void winMark(cairo_t* cr, double w, double h, bool won, bool hexagonal) {
  const HexFit hex = fitHexagon(w, h, w * 0.07);
  // Either outline becomes the current path, and both branches below work on it without knowing
  // which it is.
  if (hexagonal) roundHexagonPath(cr, hex.cx, hex.cy, hex.radius, hex.radius * 0.2, hex.ySquash);
  else cairo_arc(cr, w / 2, h / 2, w * 0.4, 0, 2 * pi);
  if (won) {
    setColour(cr, ink);
    cairo_fill(cr);
    // A check mark: the game is won.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The fill has used up the outline, so the check mark starts a path of its own.
    cairo_move_to(cr, w * 0.3, h * 0.52);
    cairo_line_to(cr, w * 0.45, h * 0.64);
    cairo_line_to(cr, w * 0.71, h * 0.38);
    setColour(cr, white);
    cairo_set_line_width(cr, w * 0.1);
    cairo_stroke(cr);
  } else {
    setColour(cr, ink, 0.12);
    cairo_fill_preserve(cr);
    setColour(cr, ink, 0.7);
    cairo_set_line_width(cr, w * 0.07);
    cairo_stroke(cr);
  }
}

// Told apart by outline, not by colour. A new shape needs a case in markPath, which has no default
// and would leave the path empty, and an entry in painters().
enum class MarkShape { circle, triangle, square, diamond, star, cross };

// Only builds the outline around (cx, cy), scaled by s, and leaves painting to colourMark, which
// asks for the same outline twice.
void markPath(cairo_t* cr, MarkShape shape, double cx, double cy, double s) {
  cairo_new_path(cr);
  switch (shape) {
    case MarkShape::circle:
      cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * pi);
      break;
    case MarkShape::triangle: {
      // Centred on its centroid, a little larger than the others: its corners carry little area.
      const double r = s * 0.4, y0 = cy + s * 0.03;
      // Corners at -90, 30 and 150 degrees, so one points up. For s = 100 the tip lies 37 above cy
      // and the base 23 below it.
      for (int i = 0; i < 3; ++i) {
        const double a = -pi / 2 + i * 2 * pi / 3;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), y0 + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), y0 + r * std::sin(a));
      }
      cairo_close_path(cr);
      break;
    }
    case MarkShape::square:
      roundRectPath(cr, cx - s * 0.26, cy - s * 0.26, s * 0.52, s * 0.52, s * 0.05);
      break;
    case MarkShape::diamond:
      // Taller than wide, so that it never reads as a turned square.
      cairo_move_to(cr, cx, cy - s * 0.38);
      cairo_line_to(cr, cx + s * 0.25, cy);
      cairo_line_to(cr, cx, cy + s * 0.38);
      cairo_line_to(cr, cx - s * 0.25, cy);
      cairo_close_path(cr);
      break;
    case MarkShape::star:
      // Ten points 36 degrees apart, starting at the top: even ones are tips at 0.4 s, odd ones
      // the notches at 0.17 s.
      for (int i = 0; i < 10; ++i) {
        const double a = -pi / 2 + i * pi / 5, r = i % 2 == 0 ? s * 0.4 : s * 0.17;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + s * 0.02 + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + s * 0.02 + r * std::sin(a));
      }
      cairo_close_path(cr);
      break;
    case MarkShape::cross: {
      const double arm = s * 0.34, half = s * 0.115;
      // The twelve corners of a plus, clockwise from the top left of the upper arm; xs and ys must
      // stay in step. As one outline, not two crossed bars, it gets no white lines through its
      // middle.
      const double xs[12] = {-half, half, half, arm, arm, half, half, -half, -half, -arm, -arm, -half};
      const double ys[12] = {-arm, -arm, -half, -half, half, half, arm, arm, half, half, -half, -half};
      for (int i = 0; i < 12; ++i) {
        if (i == 0) cairo_move_to(cr, cx + xs[i], cy + ys[i]);
        else cairo_line_to(cr, cx + xs[i], cy + ys[i]);
      }
      cairo_close_path(cr);
      break;
    }
  }
}

// A dark shape in a white outline with a soft dark rim around it: the dark core shows on light
// tiles, the white outline on dark ones, and the rim keeps the outline apart from white tiles,
// whatever the tint and also in grey.
void colourMark(cairo_t* cr, double w, double h, MarkShape shape) {
  // The shorter side sets the size, so marks keep their proportions in a frame that is not square.
  const double s = std::min(w, h), cx = w / 2, cy = h / 2;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Order matters here: rim, outline, core. For s = 100 the rim reaches 8 beyond the shape and the
  // white 4.25, which leaves 3.75 of rim in view, and the core then covers the inner halves of
  // both strokes. The diamond's tips, 38 from the centre, end at 46 with the rim and so stay
  // inside the frame.
  markPath(cr, shape, cx, cy, s);
  setColour(cr, grey(0), 0.3);
  cairo_set_line_width(cr, s * 0.16);
  cairo_stroke(cr);
  // The stroke above cleared the path, so it is built again; the next one preserves it for the
  // fill.
  markPath(cr, shape, cx, cy, s);
  setColour(cr, white);
  cairo_set_line_width(cr, s * 0.085);
  cairo_stroke_preserve(cr);
  setColour(cr, grey(0.1), 0.92);
  cairo_fill(cr);
}

// Never drawn by the game: a visible version of the touch zone for laying out screens.
void debugZone(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source_rgba(cr, 1, 0.1, 0.55, 0.22);
  cairo_fill(cr);
  const double dash[] = {h * 0.14, h * 0.09};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 0.1, 0.55, 0.85);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

const std::map<std::string_view, Painter>& painters() {
  using namespace std::placeholders;
  // Built once, on the first call. The keys are views of string literals, which live as long as
  // the program. Names must match those passed to drawFrame exactly, and of two entries with the
  // same name only one would be kept. "btnHitzone" has a painter that does nothing, because a
  // missing entry would make drawFrame throw; its area simply gets no paint.
  static const std::map<std::string_view, Painter> table = {
      {"LUM-weiss", title},
      {"POINTS_X-2", pointsSign},
      {"UHR-0", [](cairo_t* c, double w, double h) { waitingClock(c, w, h, 0); }},
      {"UHR-1", [](cairo_t* c, double w, double h) { waitingClock(c, w, h, 1); }},
      {"UHR-2", [](cairo_t* c, double w, double h) { waitingClock(c, w, h, 2); }},
      {"UHR-3", [](cairo_t* c, double w, double h) { waitingClock(c, w, h, 3); }},
      {"UHR-4", [](cairo_t* c, double w, double h) { waitingClock(c, w, h, 4); }},
      {"UHR-5", [](cairo_t* c, double w, double h) { waitingClock(c, w, h, 5); }},
      {"UHR-6", [](cairo_t* c, double w, double h) { waitingClock(c, w, h, 6); }},
      {"box_leer", [](cairo_t* c, double w, double h) { box(c, w, h, false); }},
      {"box_x", [](cairo_t* c, double w, double h) { box(c, w, h, true); }},
      {"btnHitzone", [](cairo_t*, double, double) {}},
      {"btnHitzoneD", debugZone},
      {"fehlTAP_1", [](cairo_t* c, double w, double h) { missFlash(c, w, h, true); }},
      {"fehlTAP_2", [](cairo_t* c, double w, double h) { missFlash(c, w, h, false); }},
      {"helpBomb", [](cairo_t* c, double w, double h) { helpIcon(c, w, h, Glyph::colourBomb); }},
      {"helpOneup", [](cairo_t* c, double w, double h) { helpIcon(c, w, h, Glyph::oneUp); }},
      {"helpSlow", [](cairo_t* c, double w, double h) { helpIcon(c, w, h, Glyph::slowDown); }},
      {"helpTime", [](cairo_t* c, double w, double h) { helpIcon(c, w, h, Glyph::bonusTime); }},
      {"helpX2", [](cairo_t* c, double w, double h) { helpIcon(c, w, h, Glyph::pointsX2); }},
      {"herz+", [](cairo_t* c, double w, double h) { heart(c, w, h, true); }},
      {"herz-", [](cairo_t* c, double w, double h) { heart(c, w, h, false); }},
      {"leer", emptySlot},
      {"menu-aktiv", [](cairo_t* c, double w, double h) { menuButton(c, w, h, true); }},
      {"menu", [](cairo_t* c, double w, double h) { menuButton(c, w, h, false); }},
      {"off", [](cairo_t* c, double w, double h) { toggle(c, w, h, false); }},
      {"on", [](cairo_t* c, double w, double h) { toggle(c, w, h, true); }},
      {"pause-aktiv", [](cairo_t* c, double w, double h) { pauseButton(c, w, h, true); }},
      {"pause", [](cairo_t* c, double w, double h) { pauseButton(c, w, h, false); }},
      {"pup01", [](cairo_t* c, double w, double h) { powerUp(c, w, h, Glyph::bonusTime); }},
      {"pup02", [](cairo_t* c, double w, double h) { powerUp(c, w, h, Glyph::colourBomb); }},
      {"pup03", [](cairo_t* c, double w, double h) { powerUp(c, w, h, Glyph::slowDown); }},
      {"pup04", [](cairo_t* c, double w, double h) { powerUp(c, w, h, Glyph::pointsX2); }},
      {"pup05", [](cairo_t* c, double w, double h) { powerUp(c, w, h, Glyph::oneUp); }},
      {"pup06", [](cairo_t* c, double w, double h) { powerUp(c, w, h, Glyph::catapult); }},
      {"share-aktiv", [](cairo_t* c, double w, double h) { shareButton(c, w, h, true); }},
      {"share", [](cairo_t* c, double w, double h) { shareButton(c, w, h, false); }},
      {"uhr-klein", smallClock},
      {"win2-leer", [](cairo_t* c, double w, double h) { winMark(c, w, h, false, false); }},
      {"win2", [](cairo_t* c, double w, double h) { winMark(c, w, h, true, false); }},
      {"win3-leer", [](cairo_t* c, double w, double h) { winMark(c, w, h, false, true); }},
      {"win3", [](cairo_t* c, double w, double h) { winMark(c, w, h, true, true); }},
      {"wuerfel-outline", cubeOutline},
      {"wuerfel", [](cairo_t* c, double w, double h) { drawCube(c, w, h); }},
      {"mark-circle", [](cairo_t* c, double w, double h) { colourMark(c, w, h, MarkShape::circle); }},
      {"mark-triangle", [](cairo_t* c, double w, double h) { colourMark(c, w, h, MarkShape::triangle); }},
      {"mark-square", [](cairo_t* c, double w, double h) { colourMark(c, w, h, MarkShape::square); }},
      {"mark-diamond", [](cairo_t* c, double w, double h) { colourMark(c, w, h, MarkShape::diamond); }},
      {"mark-star", [](cairo_t* c, double w, double h) { colourMark(c, w, h, MarkShape::star); }},
      {"mark-cross", [](cairo_t* c, double w, double h) { colourMark(c, w, h, MarkShape::cross); }},
  };
  return table;
}
}  // namespace

void drawFrame(cairo_t* cr, std::string_view name, double w, double h) {
  const auto it = painters().find(name);
  // Thrown before the context is saved or clipped, so an unknown name leaves it as it was.
  if (it == painters().end()) throw std::runtime_error("no art for frame " + std::string(name));
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  // Keeps wide strokes and shadows from spilling into neighbouring frames. cairo_clip also clears
  // the rectangle from the path, so the painter starts with an empty one, and the restore below
  // lifts the clip again.
  cairo_clip(cr);
  it->second(cr, w, h);
  cairo_restore(cr);
}

Surface drawSheet(int scale) {
  Surface sheet = makeSurface(spr::sheetContentWidth * scale, spr::sheetContentHeight * scale);
  Context cr = makeContext(sheet);
  for (const spr::FrameRect& f : spr::frameTable) {
    // Saved for each frame, or the scales and offsets would pile up from one frame to the next.
    cairo_save(cr.get());
    // Scaling comes before the translation, so the table's offsets are in units and get scaled as
    // well: at scale 2, a frame at x = 10 that is 30 wide covers pixels 20 to 80.
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), f.x, f.y);
    drawFrame(cr.get(), f.name, f.width, f.height);
    cairo_restore(cr.get());
  }
  return sheet;
}

}  // namespace assetgen
