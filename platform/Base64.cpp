/*
 * Turns bytes into padded base64 text and back, three bytes to four characters by way of a 24-bit
 * group. The reader gives either the whole result or nullopt, never a part.
 */
#include "platform/Base64.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string toBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    // The two bytes "Ma" give "TWE=": the third character holds the last four bits followed by two
    // zeros, and '=' stands for the absent byte.
    out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}

std::optional<std::string> fromBase64(std::string_view text, std::size_t maxBytes) {
  // Padding can make the result up to two bytes shorter than this estimate, hence the + 2; the
  // exact size is checked at the end.
  if (text.size() % 4 != 0 || text.size() / 4 * 3 > maxBytes + 2) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Only the counted padding at the very end reads as zero; a '=' elsewhere gets -1 from
      // valueOf() and refuses the text.
      const bool padded = last && k >= 4 - padding;
      const int v = padded ? 0 : valueOf(text[i + k]);
      if (v < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    out += static_cast<char>(group >> 16);
    if (!(last && padding == 2)) out += static_cast<char>(group >> 8 & 0xFF);
    if (!(last && padding >= 1)) out += static_cast<char>(group & 0xFF);
  }
  // With maxBytes 1, "TWFu" passes the first check (3 > 3 is false) but yields three bytes and is
  // refused here.
  if (out.size() > maxBytes) return std::nullopt;
  return out;
}

}  // namespace platform
