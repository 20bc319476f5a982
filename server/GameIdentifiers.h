// What the game reports: its six leaderboard categories with the values a game can reach, and
// its achievement identifiers. Anything else is refused at the door.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hexlume::server {

struct ValueRange {
  std::int64_t lowest, highest;
};

// nullopt for a category the game does not have.
std::optional<ValueRange> categoryValues(std::string_view category);
bool isAchievement(std::string_view id);

}  // namespace hexlume::server
