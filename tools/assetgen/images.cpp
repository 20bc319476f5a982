#include "images.h"

#include "art.h"
#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;

// A honeycomb of pointy-top hexagons; alphaAt gives each cell's line opacity from its centre.
template <typename AlphaAt>
void honeycomb(cairo_t* cr, double w, double h, double radius, double lineWidth, Rgb colour,
               AlphaAt alphaAt) {
  const double dx = radius * std::sqrt(3.0), dy = radius * 1.5;
  cairo_set_line_width(cr, lineWidth);
  for (int row = -1; row * dy < h + radius; ++row) {
    for (int col = -1; col * dx < w + dx; ++col) {
      const double x = col * dx + (row % 2 != 0 ? dx / 2 : 0), y = row * dy;
      const double a = alphaAt(x, y);
      if (a <= 0.001) continue;
      hexagonPath(cr, x, y, radius * 0.94);
      setColour(cr, colour, a);
      cairo_stroke(cr);
    }
  }
}

void radialWash(cairo_t* cr, double w, double h, Rgb inner, Rgb outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.5, h * 0.45, 0, w * 0.5, h * 0.45, std::hypot(w, h) * 0.55);
  cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Large, barely visible hexagons that give the plain background some depth.
void floatingHexagons(cairo_t* cr, double w, double h) {
  const struct { double x, y, r, a; } cells[] = {
      {0.1, 0.2, 0.16, 0.05}, {0.86, 0.15, 0.2, 0.045}, {0.78, 0.82, 0.14, 0.05},
      {0.2, 0.85, 0.22, 0.04}, {0.5, 0.5, 0.34, 0.03}};
  for (const auto& c : cells) {
    roundHexagonPath(cr, c.x * w, c.y * h, c.r * h, c.r * h * 0.15);
    setColour(cr, {1, 1, 1}, c.a * 3);
    cairo_fill(cr);
  }
}

void background(cairo_t* cr, double w, double h) {
  // Warm paper white, close to the background colour behind it, so the tinted cubes carry
  // all the colour on screen.
  radialWash(cr, w, h, {0.975, 0.972, 0.95}, {0.86, 0.86, 0.83});
  floatingHexagons(cr, w, h);
  honeycomb(cr, w, h, h * 0.075, h * 0.0016, {0.45, 0.44, 0.4}, [&](double x, double y) {
    const double d = std::hypot((x - w / 2) / w, (y - h / 2) / h);
    return 0.05 + 0.12 * d;
  });
}

void versusBackground(cairo_t* cr, double w, double h) {
  // The two players' halves: cool on the left, warm on the right, meeting in a soft seam.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(p, 0.0, 0.8, 0.84, 0.9);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 0.94, 0.95, 0.97);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.99, 0.99, 0.98);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.97, 0.95, 0.93);
  cairo_pattern_add_color_stop_rgb(p, 1.0, 0.91, 0.84, 0.8);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.7);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.12);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  floatingHexagons(cr, w, h);
  honeycomb(cr, w, h, h * 0.075, h * 0.0016, {0.3, 0.3, 0.35}, [&](double x, double) {
    return 0.04 + 0.14 * std::abs(x - w / 2) / (w / 2);
  });
  cairo_move_to(cr, w / 2, 0);
  cairo_line_to(cr, w / 2, h);
  cairo_set_line_width(cr, h * 0.003);
  setColour(cr, {1, 1, 1}, 0.9);
  cairo_stroke(cr);
}

void menuPanel(cairo_t* cr, double w, double h) {
  // A white sheet that slides over the game; the screens tint it black where they need a dark panel.
  const double inset = w * 0.012, r = w * 0.045;
  roundRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset, r);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.97);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.96, 0.96, 0.95, 0.97);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // A fine inner rule echoes the cube's rim.
  roundRectPath(cr, inset * 3, inset * 3, w - 6 * inset, h - 6 * inset, r * 0.7);
  setColour(cr, grey(0.75), 0.5);
  cairo_set_line_width(cr, w * 0.002);
  cairo_stroke(cr);
}

void sharePanel(cairo_t* cr, double w, double h) {
  const HexFit hex = fitHexagon(w, h, 0.5);
  roundHexagonPath(cr, hex.cx, hex.cy, hex.radius, hex.radius * 0.06, hex.ySquash);
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.4, 0, w / 2, h / 2, h * 0.55);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.9, 0.9);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  roundHexagonPath(cr, hex.cx, hex.cy, hex.radius * 0.93, hex.radius * 0.06, hex.ySquash);
  setColour(cr, {1, 1, 1}, 0.9);
  cairo_set_line_width(cr, w * 0.006);
  cairo_stroke(cr);
}

// The slow-down overlays, white with soft alpha, breathe against each other: one frosts the
// edges of the screen, the other draws rings and streaks that point into the board.
void timeZoom(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_scale(cr, w / 2, h / 2);
  cairo_translate(cr, 1, 1);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0.55, 0, 0, 1.45);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.85);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  honeycomb(cr, w, h, h * 0.06, h * 0.003, {1, 1, 1}, [&](double x, double y) {
    const double d = std::hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2));
    return std::clamp((d - 0.75) * 1.2, 0.0, 0.6);
  });
}

void timeZoomInner(cairo_t* cr, double w, double h) {
  const double cx = w / 2, cy = h / 2;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, w / h, 1);
  for (int i = 0; i < 4; ++i) {
    const double r = h * (0.3 + 0.055 * i * i);
    cairo_arc(cr, 0, 0, r, 0, 2 * pi);
    cairo_set_line_width(cr, h * (0.004 + 0.003 * i));
    setColour(cr, {1, 1, 1}, 0.16 + 0.07 * i);
    cairo_stroke(cr);
  }
  // Streaks of different lengths, spaced by the golden angle so they never line up in rows.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 72; ++i) {
    const double a = i * 2.39996323;
    const double inner = h * (0.42 + 0.08 * std::fmod(i * 0.618034, 1.0));
    const double outer = h * 0.8;
    cairo_pattern_t* p = cairo_pattern_create_linear(inner * std::cos(a), inner * std::sin(a),
                                                     outer * std::cos(a), outer * std::sin(a));
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.45);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, h * (0.003 + 0.004 * std::fmod(i * 0.381966, 1.0)));
    cairo_move_to(cr, inner * std::cos(a), inner * std::sin(a));
    cairo_line_to(cr, outer * std::cos(a), outer * std::sin(a));
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
  }
  cairo_restore(cr);
}

void makerLogo(cairo_t* cr, double w, double h) {
  // A small grey cube beside the maker's name.
  const double s = h * 0.32, cx = h * 0.42, cy = h / 2;
  const double dx = s * std::sqrt(3.0) / 2, dy = s / 2;
  const Rgb shades[3] = {grey(0.55), grey(0.35), grey(0.22)};
  const double faces[3][8] = {{cx, cy - s, cx + dx, cy - dy, cx, cy, cx - dx, cy - dy},
                              {cx - dx, cy - dy, cx, cy, cx, cy + s, cx - dx, cy + dy},
                              {cx + dx, cy - dy, cx, cy, cx, cy + s, cx + dx, cy + dy}};
  for (int f = 0; f < 3; ++f) {
    cairo_move_to(cr, faces[f][0], faces[f][1]);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, faces[f][2 * i], faces[f][2 * i + 1]);
    cairo_close_path(cr);
    setColour(cr, shades[f]);
    cairo_fill(cr);
  }
  useFace(cr, Face::bold, h * 0.42);
  setColour(cr, grey(0.22));
  const double textLeft = h * 0.9;
  const double spacing = h * 0.06;
  const double tw = textWidth(cr, "KORVANI", spacing);
  const double scale = std::min(1.0, (w - textLeft - h * 0.1) / tw);
  cairo_save(cr);
  cairo_translate(cr, textLeft, 0);
  cairo_scale(cr, scale, 1);
  centredText(cr, "KORVANI", tw / 2, h * 0.44, spacing);
  cairo_restore(cr);
  useFace(cr, Face::light, h * 0.15);
  setColour(cr, grey(0.4));
  const double sw = textWidth(cr, "GAMES", h * 0.09);
  centredText(cr, "GAMES", textLeft + sw / 2, h * 0.78, h * 0.09);
}

void whiteBase(cairo_t* cr, double w, double h) {
  const HexFit hex = fitHexagon(w, h, w * 0.01);
  roundHexagonPath(cr, hex.cx, hex.cy, hex.radius, hex.radius * 0.12, hex.ySquash);
  setColour(cr, {1, 1, 1});
  cairo_fill(cr);
}

void helpArrow(cairo_t* cr, double w, double h) {
  // Points left; the help panel turns it round for the right-hand arrow.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, w * 0.14);
  cairo_move_to(cr, w * 0.84, h * 0.05);
  cairo_line_to(cr, w * 0.16, h * 0.5);
  cairo_line_to(cr, w * 0.84, h * 0.95);
  setColour(cr, {1, 1, 1});
  cairo_stroke(cr);
}

void dot(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.46, 0, 2 * pi);
  setColour(cr, {1, 1, 1});
  cairo_fill(cr);
}

void slideMask(cairo_t* cr, double w, double h) {
  // White shows, black hides: the slides fade out softly at the viewer's left and right edges.
  setColour(cr, grey(0));
  cairo_paint(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  const double fade = 24 / w;
  cairo_pattern_add_color_stop_rgb(p, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgb(p, fade, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 1 - fade, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 0);
  cairo_rectangle(cr, 0, 4, w, h - 8);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}
// Rounds every pixel's alpha to the nearest multiple of step (255 at most). Cairo's pixels are
// premultiplied, so the colour channels are scaled with it and the colour itself is kept.
void roundAlpha(const Surface& surface, int step) {
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const int width = cairo_image_surface_get_width(surface.get());
  const int height = cairo_image_surface_get_height(surface.get());
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const int a = static_cast<int>(p >> 24);
      if (a == 0) continue;
      const int rounded = std::min(255, (a + step / 2) / step * step);
      auto channel = [&](int shift) {
        const int c = static_cast<int>((p >> shift) & 0xff);
        return static_cast<std::uint32_t>(std::min(rounded, (c * rounded + a / 2) / a)) << shift;
      };
      row[x] = static_cast<std::uint32_t>(rounded) << 24 | channel(16) | channel(8) | channel(0);
    }
  }
  cairo_surface_mark_dirty(surface.get());
}
}  // namespace

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> all = {
      {"bg.jpg", 1364, 768, background},
      {"bgVS.jpg", 1364, 768, versusBackground},
      {"menu-bg.png", 1024, 1400, menuPanel},
      {"share-bg.png", 450, 520, sharePanel},
      // The slow-down overlays are never shown above 40 % opacity, so an alpha step of 5 in the
      // file moves a pixel on screen by at most one of its 255 levels; the smooth washes then
      // pack into half the bytes, and they are the largest images a phone downloads.
      {"timeZoom.png", 1364, 768, timeZoom, 5},
      {"timeZoomI.png", 1364, 768, timeZoomInner, 5},
      {"korvaniType.png", 450, 140, makerLogo},
      {"icon-basis-weiss.png", 125, 148, whiteBase},
      {"PFEIL-help.png", 45, 145, helpArrow},
      {"kreis-voll.png", 12, 12, dot},
      {"bmpMask600x210.png", 600, 210, slideMask},
      // The heart that swells away when Arcade takes one: the sheet's heart drawn at the six
      // times its size that it reaches, so it stays sharp all the way.
      {"heartGhost.png", 168, 192, [](cairo_t* c, double w, double h) { drawFrame(c, "herz+", w, h); }},
  };
  return all;
}

Surface drawImage(const Picture& picture, int scale) {
  Surface s = makeSurface(picture.width * scale, picture.height * scale);
  Context cr = makeContext(s);
  cairo_scale(cr.get(), scale, scale);
  picture.paint(cr.get(), picture.width, picture.height);
  if (picture.alphaStep > 1) roundAlpha(s, picture.alphaStep);
  return s;
}

void writeImages(const std::filesystem::path& out) {
  std::filesystem::create_directories(out / "img");
  for (const Picture& picture : pictures()) {
    const std::filesystem::path base = out / "img" / picture.name;
    const bool jpeg = base.extension() == ".jpg";
    for (int scale : {1, 2}) {
      std::filesystem::path file = base;
      if (scale == 2) file.replace_filename(base.stem().string() + "@2x" + base.extension().string());
      const Surface s = drawImage(picture, scale);
      if (jpeg) writeJpeg(s, file.string(), 90);
      else writePng(s, file.string());
    }
  }
}

}  // namespace assetgen
