/*
 * Shortens a word before repairing it, so the cost of echoing a huge value stays small, while the
 * byte count shown is that of the whole word.
 */
#include "platform/ConsoleEcho.h"

#include "platform/NativeUI.h"

namespace platform {

namespace {

// Each byte of a character that is not well-formed UTF-8 becomes "?".
std::string readable(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the expected length; a stray continuation byte counts as one and ends up
    // as "?".
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + length <= text.size() && isValidUtf8(text.substr(i, length))) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

// At most 44 bytes are copied out of the word, however long it is, before the cut.
std::string head(std::string_view word) { return readable(cutUtf8(std::string(word.substr(0, kLongestEcho + 4)), kLongestEcho)); }

}  // namespace

std::string echoCut(std::string_view word) {
  if (word.size() <= kLongestEcho) return readable(word);
  return head(word) + "... (" + std::to_string(word.size()) + " bytes)";
}

std::string echoQuoted(std::string_view word) {
  if (word.size() <= kLongestEcho) return "\"" + readable(word) + "\"";
  return "\"" + head(word) + "...\" (" + std::to_string(word.size()) + " bytes)";
}

}  // namespace platform
