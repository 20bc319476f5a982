/*
 * Renders one tall PNG page for checking the artwork by eye: every frame of the sprite table, the
 * tile in six tints over a backdrop, and every picture. writeContactSheet first works out the
 * position of each section from the number of entries, because the page height must be known
 * before its surface exists, then paints from top to bottom and saves. In the tint section, tile
 * renders a frame to a surface of its own, tint recolours those pixels in place, and the result is
 * copied onto the page.
 */
#include "contact.h"

#include "art.h"
#include "gfx.h"
#include "images.h"
#include "sheet.h"
#include "sprites/FrameTable.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace assetgen {

namespace {
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  setColour(cr, grey(0.56));
  cairo_paint(cr);
  setColour(cr, grey(0.64));
  const double s = 12;
  // Odd rows start one square further right, which gives the alternating pattern. The clip trims
  // squares that overhang: a height of 254 takes 22 rows, and only 2 pixels of the last one show.
  for (int j = 0; j * s < h; ++j)
    for (int i = (j % 2); i * s < w; i += 2) cairo_rectangle(cr, x + i * s, y + j * s, s, s);
  cairo_fill(cr);
  cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& text, double cx, double y, double size) {
  useFace(cr, Face::light, size);
  setColour(cr, grey(0.1));
  centredText(cr, text, cx, y);
}

// Here x is the left end of the text and y its baseline, unlike label, which centres on cx.
void heading(cairo_t* cr, const std::string& text, double x, double y) {
  useFace(cr, Face::bold, 30);
  setColour(cr, grey(0.1));
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// Multiplies a surface's colour by a tint, as the game tints a white sprite.
void tint(const Surface& s, Rgb c) {
  // cairo must finish pending drawing before the pixels are touched directly, and must be told of
  // the change afterwards by the mark_dirty call.
  cairo_surface_flush(s.get());
  const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  for (int y = 0; y < h; ++y) {
    // Rows are addressed by stride, which may be larger than the width in bytes. The code relies
    // on 32-bit pixels with alpha in the top byte.
    auto* px = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = px[x];
      // Scales one channel and rounds to nearest: 230 * 74 / 255 = 66.7 becomes 67. The factor
      // must stay within 0 to 1, or the result spills into the neighbouring channel.
      const auto ch = [&](int shift, double k) {
        return static_cast<std::uint32_t>(((p >> shift) & 0xff) * k + 0.5) << shift;
      };
      // Alpha stays as it is. Because the factors are at most 1, no premultiplied colour can rise
      // above its alpha.
      px[x] = (p & 0xff000000u) | ch(16, c.r) | ch(8, c.g) | ch(0, c.b);
    }
  }
  cairo_surface_mark_dirty(s.get());
}

Surface tile(std::string_view frame, double w, double h) {
  // The extra row leaves room for a fractional height, which the cast cuts off.
  Surface s = makeSurface(static_cast<int>(w), static_cast<int>(h) + 1);
  Context cr = makeContext(s);
  drawFrame(cr.get(), frame, w, h);
  return s;
}
}  // namespace

void writeContactSheet(const std::filesystem::path& path) {
  // Eight cells of 296, or four image cells of 592, plus both margins make exactly 2400.
  const double width = 2400, cellW = 296, cellH = 300, margin = 16;
  const int perRow = 8;
  // Rounds up, so a part-filled last row still gets its space: 17 frames need 3 rows.
  const int frameRows = static_cast<int>((spr::frameTable.size() + perRow - 1) / perRow);
  // Each section starts below the one before it, with 70 pixels for the heading. The tint section
  // needs 12 + 185 + 175 = 372 of its 380 pixels.
  const double framesTop = 70, tintTop = framesTop + frameRows * cellH + 70, tintH = 380;
  const double imagesTop = tintTop + tintH + 70, imageCellW = 592, imageCellH = 420;
  const int imageRows = static_cast<int>((pictures().size() + 3) / 4);
  const double height = imagesTop + imageRows * imageCellH + margin;

  Surface page = makeSurface(static_cast<int>(width), static_cast<int>(height));
  Context cr = makeContext(page);
  cairo_t* c = cr.get();
  setColour(c, grey(0.93));
  cairo_paint(c);

  heading(c, "SPRITE SHEET FRAMES (index, name, size; small frames enlarged)", margin, framesTop - 22);
  for (std::size_t i = 0; i < spr::frameTable.size(); ++i) {
    const spr::FrameRect& f = spr::frameTable[i];
    const double x = margin + static_cast<double>(i % perRow) * cellW;
    const double y = framesTop + static_cast<double>(i / perRow) * cellH;
    checkerboard(c, x + 4, y, cellW - 8, cellH - 46);
    // The largest zoom that fits the cell, capped at 4. A 151 x 175 frame gets min(4, 1.80, 1.34)
    // = 1.34.
    const double zoom = std::min({4.0, (cellW - 24) / f.width, (cellH - 66) / f.height});
    cairo_save(c);
    // Translating before scaling keeps these offsets in page pixels.
    cairo_translate(c, x + cellW / 2 - f.width * zoom / 2, y + (cellH - 46) / 2 - f.height * zoom / 2);
    cairo_scale(c, zoom, zoom);
    drawFrame(c, f.name, f.width, f.height);
    cairo_restore(c);
    label(c, std::to_string(i + 1) + "  " + std::string(f.name) + "  " + std::to_string(f.width) + "x" +
                 std::to_string(f.height), x + cellW / 2, y + cellH - 24, 19);
  }

  heading(c, "TILE TINTED BY MULTIPLY IN THE SIX CLASSIC COLOURS, OVER THE BACKGROUND", margin, tintTop - 22);
  // The first picture serves as the backdrop, so the list must not be empty.
  const Picture& bg = pictures().front();
  cairo_save(c);
  cairo_rectangle(c, margin, tintTop, width - 2 * margin, tintH);
  cairo_clip(c);
  cairo_translate(c, margin, tintTop);
  bg.paint(c, width - 2 * margin, tintH * 1.0);
  cairo_restore(c);
  const Rgb classic[6] = {{255 / 255.0, 74 / 255.0, 31 / 255.0}, {0, 1, 0}, {0, 120 / 255.0, 1},
                          {1, 1, 0}, {200 / 255.0, 20 / 255.0, 1}, {0, 1, 1}};
  const std::string_view icons[6] = {"pup01", "pup02", "pup03", "pup04", "pup05", "pup06"};
  for (int k = 0; k < 6; ++k) {
    const double tx = margin + 40 + k * 190, ty = tintTop + 12;
    // Top row: the plain tile and below it a power-up icon over a tile of another colour.
    Surface plain = tile("wuerfel", 151, 175);
    tint(plain, classic[k]);
    cairo_set_source_surface(c, plain.get(), tx, ty);
    cairo_paint(c);
    Surface under = tile("wuerfel", 151, 175);
    // Takes the colour three places further on, wrapping around: k = 4 uses entry 1. The icon thus
    // lies on a different colour from the tile above it.
    tint(under, classic[(k + 3) % 6]);
    cairo_set_source_surface(c, under.get(), tx, ty + 185);
    cairo_paint(c);
    // The icon is not tinted and keeps its own colours.
    Surface icon = tile(icons[k], 151, 175);
    cairo_set_source_surface(c, icon.get(), tx, ty + 185);
    cairo_paint(c);
    // Right: the two miss frames, one above the other, as they blink.
    for (int row = 0; row < 2; ++row) {
      Surface miss = tile(row == 0 ? "fehlTAP_1" : "fehlTAP_2", 151, 175);
      tint(miss, classic[k]);
      // The last tile on the left ends at 1157 and this group begins at 1216, so the two do not
      // overlap.
      cairo_set_source_surface(c, miss.get(), tx + 1160, ty + row * 185);
      cairo_paint(c);
    }
  }

  heading(c, "IMAGES (drawn at their content size)", margin, imagesTop - 22);
  for (std::size_t i = 0; i < pictures().size(); ++i) {
    const Picture& picture = pictures()[i];
    const double x = margin + static_cast<double>(i % 4) * imageCellW;
    const double y = imagesTop + static_cast<double>(i / 4) * imageCellH;
    checkerboard(c, x + 4, y, imageCellW - 8, imageCellH - 46);
    const double zoom = std::min({4.0, (imageCellW - 24) / picture.width, (imageCellH - 66) / picture.height});
    cairo_save(c);
    cairo_translate(c, x + imageCellW / 2 - picture.width * zoom / 2, y + (imageCellH - 46) / 2 - picture.height * zoom / 2);
    cairo_scale(c, zoom, zoom);
    // Set after the scaling, so the rectangle is in the picture's own units; it keeps anything
    // painted past the edges out of the neighbouring cells.
    cairo_rectangle(c, 0, 0, picture.width, picture.height);
    cairo_clip(c);
    picture.paint(c, picture.width, picture.height);
    cairo_restore(c);
    label(c, "img/" + picture.name + "  " + std::to_string(picture.width) + "x" + std::to_string(picture.height),
          x + imageCellW / 2, y + imageCellH - 24, 20);
  }
  writePng(page, path.string());
}

}  // namespace assetgen
