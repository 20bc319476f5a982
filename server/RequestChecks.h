// Checks of the fields a player sends, each answering why a value is refused. Nothing reaches
// the storage before these agree.
#pragma once

#include <string>
#include <string_view>

namespace hexlume::server {

// 1..12 code points of valid UTF-8, no control or bidirectional formatting characters, not only
// spaces. Empty when the alias is fine, otherwise the reason.
std::string aliasProblem(std::string_view alias);
// 8..64 characters of A-Z a-z 0-9 _ -.
bool isIdempotencyKey(std::string_view key);

}  // namespace hexlume::server
