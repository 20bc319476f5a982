#include "GameIdentifiers.h"

#include <array>

namespace hexlume::server {

namespace {

// A score of either mode stays far below this; a level number too.
constexpr ValueRange kScores{0, 100000000};
constexpr ValueRange kLevels{1, 100000};

struct Category {
  std::string_view name;
  ValueRange values;
};
constexpr std::array<Category, 6> kCategories{{
    {"com.korvani.lumHD", kScores},
    {"com.korvani.lumHDLevel", kLevels},
    {"com.korvani.lumHDArcade", kScores},
    {"com.korvani.lum", kScores},
    {"com.korvani.lumLevel", kLevels},
    {"com.korvani.lumArcade", kScores},
}};

// The tablet edition's prefix and the phone edition's, each before the same short ids.
constexpr std::array<std::string_view, 2> kAchievementPrefixes{"hexlumeHD.", "hexlume."};
constexpr std::array<std::string_view, 22> kAchievementNames{
    "precise", "perfect", "supreme",  "ultimate",  "electric",  "supersonic", "eos",    "nemesis",
    "argus",   "chronos", "double",   "triple",    "quadruple", "quintuple",  "gamma",  "prisma",
    "chroma",  "aura",    "psyche",   "solaris",   "orion",     "default"};

}  // namespace

std::optional<ValueRange> categoryValues(std::string_view category) {
  for (const Category& c : kCategories)
    if (c.name == category) return c.values;
  return std::nullopt;
}

bool isAchievement(std::string_view id) {
  for (std::string_view prefix : kAchievementPrefixes) {
    if (id.substr(0, prefix.size()) != prefix) continue;
    std::string_view name = id.substr(prefix.size());
    for (std::string_view known : kAchievementNames)
      if (name == known) return true;
  }
  return false;
}

}  // namespace hexlume::server
