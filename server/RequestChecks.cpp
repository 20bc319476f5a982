/*
 * Checks an alias by decoding it one code point at a time, and an idempotency key byte by byte.
 * aliasProblem drives nextCodePoint until the text is used up and returns the first reason it
 * meets, so bad encoding or a control character is reported before a wrong length.
 */
#include "RequestChecks.h"

#include <cstdint>
#include <optional>

namespace hexlume::server {

namespace {

constexpr std::size_t kMaxAliasCodePoints = 12;

// Decodes one code point at text[at], advancing at; nullopt for any malformed, overlong or
// surrogate sequence.
std::optional<std::uint32_t> nextCodePoint(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // The mask keeps the payload bits of the lead byte: for C3 A9, 0x7F >> 2 is 0x1F, leaving 3, and
  // the loop makes (3 << 6) | 0x29 = 0xE9.
  std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  // The least code point allowed for each length, indexed by length; C0 80 decodes to 0, below
  // 0x80, so it is refused as overlong.
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += length;
  return cp;
}

bool isControl(std::uint32_t cp) {
  bool c0c1 = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
  // Marks that turn the text around would let one alias hide or mimic another on the board.
  bool bidi = cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
              (cp >= 0x2066 && cp <= 0x2069);
  bool separator = cp == 0x2028 || cp == 0x2029;
  return c0c1 || bidi || separator;
}

}  // namespace

std::string aliasProblem(std::string_view alias) {
  std::size_t at = 0, count = 0;
  bool onlySpaces = true;
  while (at < alias.size()) {
    auto cp = nextCodePoint(alias, at);
    if (!cp) return "the alias is not valid UTF-8";
    if (isControl(*cp)) return "the alias holds a control character";
    if (*cp != ' ') onlySpaces = false;
    // Counts code points, not bytes: twelve three-byte characters are 36 bytes and still fit.
    ++count;
  }
  if (count == 0) return "the alias is empty";
  if (count > kMaxAliasCodePoints) return "the alias is longer than 12 characters";
  if (onlySpaces) return "the alias is only spaces";
  return {};
}

bool isIdempotencyKey(std::string_view key) {
  if (key.size() < 8 || key.size() > 64) return false;
  for (char c : key) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace hexlume::server
