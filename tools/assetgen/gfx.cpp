/*
 * Wraps cairo, FreeType and libjpeg for the drawing code. A surface is created, a context is
 * opened on it, shapes and text go through that context, and the surface is then encoded as PNG or
 * JPEG. The outline functions only append to the context's current path, leaving colour, fill and
 * stroke to the caller. Text relies on font state kept in the context, so useFace has to run
 * before textWidth or centredText.
 */
#include "gfx.h"

#include <cairo-ft.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace assetgen {

Surface makeSurface(int width, int height) {
  Surface s{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
  // Cairo reports failure, for instance on a negative size, through the status of an error surface
  // and not through a null pointer.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot create a surface");
  return s;
}

// The context holds its own reference to the surface, so the two handles can be released in either
// order.
Context makeContext(const Surface& surface) {
  Context c{cairo_create(surface.get())};
  cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_BEST);
  return c;
}

void writePng(const Surface& surface, const std::string& path) {
  cairo_surface_flush(surface.get());
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

// Repacks each row as RGB triples and drops the alpha byte. Cairo's channels are premultiplied, so
// half-transparent white, 0x80808080, comes out as grey 128, as if laid over black.
void writeJpeg(const Surface& surface, const std::string& path, int quality) {
  cairo_surface_flush(surface.get());
  const int w = cairo_image_surface_get_width(surface.get());
  const int h = cairo_image_surface_get_height(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set first; quality follows because the
  // defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    // Cairo keeps pixels as native-endian 0xAARRGGBB words.
    const auto* px = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      row[x * 3 + 0] = static_cast<unsigned char>(px[x] >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>(px[x] >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(px[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing writes out what libjpeg still buffers, so it has to come before fclose.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
Rgb grey(double level) { return {level, level, level}; }

namespace {
// Corners run clockwise from the top because y grows downwards: with radius 10 and no squash,
// corner 1 is at -30 degrees, (cx + 8.66, cy - 5).
void hexCorners(double cx, double cy, double radius, double ySquash, double (&px)[6],
                double (&py)[6]) {
  for (int i = 0; i < 6; ++i) {
    const double a = (-90.0 + 60.0 * i) * std::numbers::pi / 180.0;
    px[i] = cx + radius * std::cos(a);
    py[i] = cy + radius * std::sin(a) * ySquash;
  }
}
}  // namespace

void hexagonPath(cairo_t* cr, double cx, double cy, double radius, double ySquash) {
  double px[6], py[6];
  hexCorners(cx, cy, radius, ySquash, px, py);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, px[0], py[0]);
  for (int i = 1; i < 6; ++i) cairo_line_to(cr, px[i], py[i]);
  cairo_close_path(cr);
}

void roundHexagonPath(cairo_t* cr, double cx, double cy, double radius, double cornerRadius,
                      double ySquash) {
  double px[6], py[6];
  hexCorners(cx, cy, radius, ySquash, px, py);
  // Each corner is cut back along both edges and bridged by a curve through the corner's
  // control point, which keeps the outline tangent-continuous.
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  const double edge = radius;  // edge length of a regular hexagon
  // The share of an edge cut off at each end. Radius 100 with cornerRadius 13 gives 0.13, leaving
  // 74 % straight; the cap keeps neighbouring cuts from meeting.
  const double t = std::min(0.45, cornerRadius / edge);
  cairo_new_sub_path(cr);
  for (int i = 0; i < 6; ++i) {
    const int prev = (i + 5) % 6, next = (i + 1) % 6;
    const double ax = lerp(px[i], px[prev], t), ay = lerp(py[i], py[prev], t);
    const double bx = lerp(px[i], px[next], t), by = lerp(py[i], py[next], t);
    if (i == 0) cairo_move_to(cr, ax, ay);
    else cairo_line_to(cr, ax, ay);
    cairo_curve_to(cr, lerp(ax, px[i], 0.6), lerp(ay, py[i], 0.6), lerp(bx, px[i], 0.6),
                   lerp(by, py[i], 0.6), bx, by);
  }
  cairo_close_path(cr);
}

// cairo_arc first draws a line from the current point to its own start, which supplies the
// straight sides. Keep r within half the shorter side, or the arcs overlap.
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  const double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

namespace {
struct LoadedFace {
  FT_Library library = nullptr;
  FT_Face ftFace = nullptr;
  cairo_font_face_t* face = nullptr;
  explicit LoadedFace(const char* path) {
    if (FT_Init_FreeType(&library) || FT_New_Face(library, path, 0, &ftFace))
      throw std::runtime_error(std::string("cannot load font ") + path);
    face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  }
  // The faces live for the whole run of the generator; cairo may cache glyphs until exit.
};

// Both fonts load on the first call, whichever is asked for, and are reused afterwards.
cairo_font_face_t* fontFace(Face which) {
  static LoadedFace light(HEXLUME_FONT_DIR "/LeagueSpartan-Light.otf");
  static LoadedFace bold(HEXLUME_FONT_DIR "/LeagueSpartan-Bold.otf");
  return which == Face::light ? light.face : bold.face;
}
}  // namespace

void useFace(cairo_t* cr, Face face, double size) {
  cairo_set_font_face(cr, fontFace(face));
  cairo_set_font_size(cr, size);
  // Outlines only: hinting would snap glyphs differently at 1x and 2x.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Advances stay unrounded, so measured widths keep their proportions at either scale.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Takes text byte by byte, so it must be ASCII. Spacing goes between glyphs only: five letters
// with spacing 2 add 8, and empty text gives 0.
double textWidth(cairo_t* cr, const std::string& text, double letterSpacing) {
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char glyph[2] = {text[i], 0};
    cairo_text_extents_t ext;
    cairo_text_extents(cr, glyph, &ext);
    width += ext.x_advance + (i + 1 < text.size() ? letterSpacing : 0);
  }
  return width;
}

double centredText(cairo_t* cr, const std::string& text, double cx, double cy,
                   double letterSpacing, bool fill) {
  const double width = textWidth(cr, text, letterSpacing);
  cairo_matrix_t font;
  cairo_get_font_matrix(cr, &font);
  // Capitals sit centred: their height is about 0.7 em in these faces.
  const double baseline = cy + font.yy * 0.35;
  double x = cx - width / 2;
  // Drops any pending path. The glyphs then gather in one path, which stays in the context for the
  // caller when fill is false.
  cairo_new_path(cr);
  for (char c : text) {
    const char glyph[2] = {c, 0};
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, glyph);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, glyph, &ext);
    x += ext.x_advance + letterSpacing;
  }
  if (fill) cairo_fill(cr);
  return width;
}

}  // namespace assetgen
