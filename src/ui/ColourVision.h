#pragma once
// How far apart the colours of a palette look to players with each kind of colour blindness.
// A colour is simulated in linear RGB with the full-severity matrices of Machado, Oliveira and
// Fernandes (2009) for protanopia, deuteranopia and tritanopia, clipped to the displayable range,
// and compared in CIELAB (CIE76 distance, D65 white). Under about 20 two tiles are hard to tell
// apart at a glance; that is what the shape marks are for.
#include <array>
#include <string>
#include <vector>

#include "ui/Colour.h"

namespace hexlume {

enum class Vision { normal, protan, deutan, tritan };
inline constexpr std::array<Vision, 4> kVisions{Vision::normal, Vision::protan, Vision::deutan, Vision::tritan};
const char* visionName(Vision vision);

struct Lab {
  double l, a, b;
};

// The colour as a player with that vision sees it, in CIELAB.
Lab seenAs(const Rgb& colour, Vision vision);
double labDistance(const Lab& a, const Lab& b);

// The two palette entries (1-based) that look most alike, and how far apart they look.
struct ClosestPair {
  int first = 0, second = 0;
  double distance = 0;
};
ClosestPair closestPair(const std::vector<Rgb>& palette, Vision vision);

// One line of the palette check per palette: its name and the closest pair under every vision.
struct PaletteRow {
  std::string name;
  std::array<ClosestPair, kVisions.size()> closest;
};
PaletteRow checkPalette(const std::string& name, const std::vector<Rgb>& palette);
// The rows as a Markdown table, distances rounded, each with the pair that is closest.
std::string formatPaletteTable(const std::vector<PaletteRow>& rows);

}  // namespace hexlume
