#pragma once
// Standard base64 with padding, as the game service carries a replay file in JSON. The reader
// is strict, since what it reads comes from the network: anything but the standard alphabet
// with its padding at the end (spaces, line breaks, the URL alphabet) is refused whole.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string toBase64(std::string_view bytes);
// nullopt for anything that is not standard padded base64, or that would decode to more than
// maxBytes (checked before any decoding).
std::optional<std::string> fromBase64(std::string_view text, std::size_t maxBytes);

}  // namespace platform
