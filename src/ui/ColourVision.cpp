/*
 * Measures how alike palette colours look under each kind of vision. seenAs carries a colour from
 * sRGB through linear light, the simulation matrix and XYZ to Lab; closestPair compares those
 * results pair by pair, checkPalette repeats that for every vision, and formatPaletteTable prints
 * the rows. The columns and the closest array both follow the order of kVisions.
 */
#include "ui/ColourVision.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace hexlume {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, for linear RGB.
constexpr Matrix kProtan{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
// As in the other two simulation matrices, each row adds up to about 1, so greys stay grey.
constexpr Matrix kDeutan{{{0.367322, 0.860646, -0.227968},
                          {0.280085, 0.672501, 0.047413},
                          {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritan{{{1.255528, -0.076749, -0.178779},
                          {-0.078411, 0.930809, 0.147602},
                          {0.004733, 0.691367, 0.303900}}};
// Linear sRGB to CIE XYZ, D65.
constexpr Matrix kToXyz{{{0.4124564, 0.3575761, 0.1804375},
                         {0.2126729, 0.7151522, 0.0721750},
                         {0.0193339, 0.1191920, 0.9503041}}};
// The row sums of kToXyz, which is the XYZ of full white. Both must change together, or white
// would no longer land at L 100 with a and b near 0.
constexpr std::array<double, 3> kWhite{0.95047, 1.0, 1.08883};

std::array<double, 3> times(const Matrix& m, const std::array<double, 3>& v) {
  std::array<double, 3> out{};
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return out;
}

// Undoes the sRGB transfer curve, since the matrices hold only for linear light.
double toLinear(int channel) {
  const double c = std::clamp(channel, 0, 255) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The cube root is too steep near black, so a straight line takes over there. Both branches meet
// at epsilon: (8 + 16) / 116 equals the cube root, 6/29. For 0 it gives 16/116, which makes
// black's L exactly 0.
double labCurve(double t) {
  constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
  return t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116;
}

}  // namespace

const char* visionName(Vision vision) {
  switch (vision) {
    case Vision::protan: return "protan";
    case Vision::deutan: return "deutan";
    case Vision::tritan: return "tritan";
    case Vision::normal: break;
  }
  return "normal";
}

Lab seenAs(const Rgb& colour, Vision vision) {
  std::array<double, 3> rgb{toLinear(colour[0]), toLinear(colour[1]), toLinear(colour[2])};
  if (vision != Vision::normal) {
    rgb = times(vision == Vision::protan ? kProtan : vision == Vision::deutan ? kDeutan : kTritan, rgb);
    // A screen cannot show what the matrix pushes out of range.
    for (double& c : rgb) c = std::clamp(c, 0.0, 1.0);
  }
  const std::array<double, 3> xyz = times(kToXyz, rgb);
  const double fx = labCurve(xyz[0] / kWhite[0]), fy = labCurve(xyz[1] / kWhite[1]), fz = labCurve(xyz[2] / kWhite[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double labDistance(const Lab& a, const Lab& b) { return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b); }

// Tries each unordered pair once. With fewer than two colours the result stays 0/0 at distance 0,
// which is not a real match.
ClosestPair closestPair(const std::vector<Rgb>& palette, Vision vision) {
  ClosestPair best;
  bool found = false;
  for (std::size_t i = 0; i < palette.size(); ++i)
    for (std::size_t j = i + 1; j < palette.size(); ++j) {
      const double d = labDistance(seenAs(palette[i], vision), seenAs(palette[j], vision));
      // The flag lets the first pair in, as best starts at distance 0 and nothing could be
      // smaller. On a tie the earlier pair stays.
      if (!found || d < best.distance) {
        best = {static_cast<int>(i) + 1, static_cast<int>(j) + 1, d};
        found = true;
      }
    }
  return best;
}

PaletteRow checkPalette(const std::string& name, const std::vector<Rgb>& palette) {
  PaletteRow row{name, {}};
  for (std::size_t v = 0; v < kVisions.size(); ++v) row.closest[v] = closestPair(palette, kVisions[v]);
  return row;
}

// A distance of 19.6 between entries 2 and 5 is printed as "20 (2/5)".
std::string formatPaletteTable(const std::vector<PaletteRow>& rows) {
  std::ostringstream out;
  out << "| palette |";
  for (Vision v : kVisions) out << ' ' << visionName(v) << " |";
  out << "\n|---|";
  for (std::size_t v = 0; v < kVisions.size(); ++v) out << "---|";
  out << '\n';
  for (const PaletteRow& row : rows) {
    out << "| " << row.name << " |";
    for (const ClosestPair& c : row.closest)
      out << ' ' << std::lround(c.distance) << " (" << c.first << '/' << c.second << ") |";
    out << '\n';
  }
  return out.str();
}

}  // namespace hexlume
