#pragma once
// The layout of the sprite sheet "spr/sprites.png": where every frame lies and under which
// name it is found. The asset generator draws the sheet from this table and the sprite module
// cuts frames with it, so the two can never disagree. The "@2x" sheet doubles every number.
#include <array>
#include <optional>
#include <string_view>

namespace spr {

struct FrameRect {
  std::string_view name;
  int x, y, width, height;  // pixels of the base sheet
};

inline constexpr int sheetContentWidth = 1024;
inline constexpr int sheetContentHeight = 1024;

// Frame index n (counted from 1, as the sequences count) is frameTable[n - 1].
inline constexpr std::array<FrameRect, 50> frameTable{{
    {"LUM-weiss", 0, 0, 676, 78},
    {"POINTS_X-2", 678, 0, 72, 80},
    {"UHR-0", 752, 0, 62, 72},
    {"UHR-1", 816, 0, 62, 72},
    {"UHR-2", 880, 0, 62, 72},
    {"UHR-3", 944, 0, 62, 72},
    {"UHR-4", 0, 82, 62, 72},
    {"UHR-5", 64, 82, 62, 72},
    {"UHR-6", 128, 82, 62, 72},
    {"box_leer", 192, 82, 28, 32},
    {"box_x", 222, 82, 28, 32},
    {"btnHitzone", 252, 82, 200, 50},
    {"btnHitzoneD", 454, 82, 194, 42},
    {"fehlTAP_1", 650, 82, 200, 232},
    {"fehlTAP_2", 0, 316, 200, 232},
    {"helpBomb", 202, 316, 66, 76},
    {"helpOneup", 270, 316, 66, 76},
    {"helpSlow", 338, 316, 66, 76},
    {"helpTime", 406, 316, 66, 76},
    {"helpX2", 474, 316, 66, 76},
    {"herz+", 542, 316, 28, 32},
    {"herz-", 572, 316, 28, 32},
    {"leer", 602, 316, 28, 32},
    {"menu-aktiv", 632, 316, 28, 32},
    {"menu", 662, 316, 28, 32},
    {"off", 692, 316, 52, 32},
    {"on", 746, 316, 52, 32},
    {"pause-aktiv", 800, 316, 28, 32},
    {"pause", 830, 316, 28, 32},
    {"pup01", 0, 550, 200, 232},
    {"pup02", 202, 550, 200, 232},
    {"pup03", 404, 550, 200, 232},
    {"pup04", 606, 550, 200, 232},
    {"pup05", 808, 550, 200, 232},
    {"pup06", 0, 784, 200, 232},
    {"share-aktiv", 202, 784, 28, 32},
    {"share", 232, 784, 28, 32},
    {"uhr-klein", 262, 784, 28, 32},
    {"win2-leer", 292, 784, 28, 32},
    {"win2", 322, 784, 28, 32},
    {"win3-leer", 352, 784, 28, 36},
    {"win3", 382, 784, 28, 36},
    {"wuerfel-outline", 412, 784, 200, 232},
    {"wuerfel", 614, 784, 200, 232},
    // The shape marks, one per colour index, drawn untinted on a cube's top face so that the
    // colours can be told apart without seeing them (the "S H A P E S" switch).
    {"mark-circle", 202, 394, 80, 80},
    {"mark-triangle", 284, 394, 80, 80},
    {"mark-square", 366, 394, 80, 80},
    {"mark-diamond", 448, 394, 80, 80},
    {"mark-star", 530, 394, 80, 80},
    {"mark-cross", 612, 394, 80, 80},
}};

// The mark of colour index 1..6 (Versus's five colours take the first five).
inline constexpr std::array<std::string_view, 6> colourMarkFrames{"mark-circle", "mark-triangle", "mark-square",
                                                                  "mark-diamond", "mark-star", "mark-cross"};

// The 1-based index of a frame; nothing for a name the sheet does not hold (names are
// compared exactly, letter case included).
constexpr std::optional<int> frameIndexOf(std::string_view name) {
  for (std::size_t i = 0; i < frameTable.size(); ++i)
    if (frameTable[i].name == name) return static_cast<int>(i) + 1;
  return std::nullopt;
}

}  // namespace spr
