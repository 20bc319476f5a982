#pragma once
// Words that come from outside (script lines, command-line values, paths) and are echoed in a
// console line. They are cut, so that a runaway value of megabytes does not flood the console,
// and bytes that are not UTF-8 show as "?", so that the line stays readable text.
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kLongestEcho = 40;

// The word as it is, or its first 40 bytes and its length: "xxxx... (5000000 bytes)".
std::string echoCut(std::string_view word);
// The same in double quotes: "\"xxxx...\" (5000000 bytes)".
std::string echoQuoted(std::string_view word);

}  // namespace platform
