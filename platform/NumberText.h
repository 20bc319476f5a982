#pragma once
// Numbers as the record files write them: in fixed notation (no exponent) with the fewest
// digits that read back as the same double, and a strict reading that takes a whole text or nothing (no spaces, no sign '+', no
// hexadecimal), in the "C" notation whatever the locale.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string fixedNumberText(double value);
std::optional<double> parseNumberText(std::string_view text);

// The same through the C library (printf, strtod), for a C++ library that converts whole
// numbers only (Emscripten's): the functions above use these there.
std::string fixedNumberTextByPrintf(double value);
std::optional<double> parseNumberTextByStrtod(std::string_view text);

}  // namespace platform
