#pragma once
// Small value types shared by the whole platform: points, boxes, colours, affine transforms.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct Point {
  double x = 0, y = 0;
};

// An axis-aligned box; empty until something is added to it.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;

  void add(Point p) {
    if (empty) {
      xMin = xMax = p.x;
      yMin = yMax = p.y;
      empty = false;
      return;
    }
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  void add(const Bounds& b) {
    if (b.empty) return;
    add(Point{b.xMin, b.yMin});
    add(Point{b.xMax, b.yMax});
  }
  bool contains(Point p) const {
    return !empty && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
  }
  double width() const { return empty ? 0 : xMax - xMin; }
  double height() const { return empty ? 0 : yMax - yMin; }
};

// Colours are kept as 0..1 floats; the game speaks 0..255 and converts at its edge.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color rgb255(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  bool operator==(const Color&) const = default;
};

// A 0..1 channel as the byte a renderer takes, clamped and rounded.
inline std::uint8_t channelByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

enum class BlendMode { normal, multiply, screen, add };
const char* blendName(BlendMode mode);

// 2x3 affine matrix: [a c tx; b d ty].
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Transform operator*(const Transform& o) const {  // this after o
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  Transform inverse() const {
    double det = determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  static Transform make(double x, double y, double rotationDeg, double sx, double sy) {
    double r = rotationDeg * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
};

}  // namespace platform
