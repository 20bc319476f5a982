/*
 * Translates between scopes, their names and their periods; periodSpan turns a period from
 * periodOf back into the seconds it covers.
 */
#include "ScopePeriod.h"

#include <limits>

namespace hexlume::server {

namespace {

constexpr std::int64_t kDay = 86400;

// Floor division: moments before 1970 belong to the day that began before them.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<Scope> scopeNamed(std::string_view name) {
  if (name == "today") return Scope::today;
  if (name == "week") return Scope::week;
  if (name == "allTime") return Scope::allTime;
  return std::nullopt;
}

std::string_view scopeName(Scope scope) {
  switch (scope) {
    case Scope::today: return "today";
    case Scope::week: return "week";
    case Scope::allTime: break;
  }
  return "allTime";
}

std::int64_t periodOf(Scope scope, std::int64_t unixSeconds) {
  std::int64_t day = floorDiv(unixSeconds, kDay);
  switch (scope) {
    case Scope::today: return day;
    // Day 0 gives (0 + 3) % 7 = 3, so its week starts at day -3, Monday 29 December 1969. The + 7
    // and second % 7 keep the offset in 0..6 for negative days: day -4, a Sunday, gives 6 and so
    // day -10.
    case Scope::week: return day - (((day + 3) % 7 + 7) % 7);  // 1 January 1970 was a Thursday
    case Scope::allTime: break;
  }
  return 0;
}

TimeSpan periodSpan(Scope scope, std::int64_t period) {
  switch (scope) {
    case Scope::today: return {period * kDay, (period + 1) * kDay};
    // period must be a Monday's day number, as periodOf returns it; it isn't rounded here.
    case Scope::week: return {period * kDay, (period + 7) * kDay};
    case Scope::allTime: break;
  }
  return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
}

}  // namespace hexlume::server
