/*
 * Turns result cells into typed values; the numeric readers go through text, so a NULL throws
 * DatabaseError in each.
 */
#include "Database.h"

#include <charconv>

namespace hexlume::server {

std::int64_t SqlRow::integer(std::size_t column) const {
  const std::string& cell = text(column);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  // from_chars stops at the first character it can't use, so "12abc" yields 12 without an error;
  // the end check refuses it.
  if (ec != std::errc() || end != cell.data() + cell.size()) throw DatabaseError("not a whole number: " + cell);
  return value;
}

double SqlRow::real(std::size_t column) const {
  const std::string& cell = text(column);
  try {
    return std::stod(cell);
  } catch (const std::exception&) {
    throw DatabaseError("not a number: " + cell);
  }
}

const std::string& SqlRow::text(std::size_t column) const {
  const SqlCell& cell = cells.at(column);
  if (!cell) throw DatabaseError("unexpected NULL in column " + std::to_string(column));
  return *cell;
}

}  // namespace hexlume::server
