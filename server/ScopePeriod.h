// The three leaderboard scopes and the period of each that a moment falls into, in UTC: the
// day, the ISO week (from Monday 00:00), and one period for all time. A best score is kept per
// period, so that a rank is one count over one period's rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hexlume::server {

enum class Scope { today = 0, week = 1, allTime = 2 };
constexpr Scope kScopes[] = {Scope::today, Scope::week, Scope::allTime};

std::optional<Scope> scopeNamed(std::string_view name);
std::string_view scopeName(Scope scope);

// The period of a moment (seconds since 1970 UTC): the day number, the day number of the week's
// Monday, or 0 for all time.
std::int64_t periodOf(Scope scope, std::int64_t unixSeconds);

struct TimeSpan {
  std::int64_t begin, end;  // seconds since 1970 UTC, end excluded
};
TimeSpan periodSpan(Scope scope, std::int64_t period);

}  // namespace hexlume::server
