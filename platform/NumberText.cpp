/*
 * Writes doubles as decimal text without an exponent and reads such text back, refusing input that
 * is not a number from end to end. Where the C++ library converts floating point, to_chars and
 * from_chars do the work; elsewhere the same two entry points forward to the printf and strtod
 * pair, which is compiled either way.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform {

std::string fixedNumberTextByPrintf(double value) {
  // The fewest significant digits that read back as the value, found in printf's scientific
  // form, then written out without the exponent.
  char scientific[40];
  // Seventeen significant digits are enough to bring back any finite double, so the search need
  // not go further; 0.1 already matches on the first pass.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    if (std::strtod(scientific, nullptr) == value) break;
  }
  const char* p = scientific;
  std::string sign = *p == '-' ? (++p, "-") : "", digits;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  const int exponent = std::atoi(p + 1);
  // 1.5e-03 has the digits "15" and exponent -3, so two zeros follow the point: 0.0015.
  if (exponent < 0) return sign + "0." + std::string(-exponent - 1, '0') + digits;
  // 1.5e+03 has two digits where four are needed, so two zeros are added: 1500.
  if (static_cast<int>(digits.size()) <= exponent + 1) return sign + digits + std::string(exponent + 1 - digits.size(), '0');
  return sign + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

std::optional<double> parseNumberTextByStrtod(std::string_view text) {
  // What from_chars refuses and strtod would take.
  if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\r\f\vxX") != std::string_view::npos)
    return std::nullopt;
  // strtod needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string fixedNumberText(double value) {
  char buffer[400];  // the longest fixed double, 1.8e308 written out, fits
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::optional<double> parseNumberText(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

#else

std::string fixedNumberText(double value) { return fixedNumberTextByPrintf(value); }
std::optional<double> parseNumberText(std::string_view text) { return parseNumberTextByStrtod(text); }

#endif

}  // namespace platform
