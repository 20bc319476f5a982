#pragma once
// Handing a message to the platform's posting facilities. Nothing comes back to the caller: the
// answers only reach the console.
#include <string>

#include "platform/Platform.h"

namespace hexlume {

// The tweet composer with the message and the maker's store page as its link (the game's own
// page in a browser).
void postTwitter(platform::Platform& platform, const std::string& message);
// Logs into the social network; once logged in, its feed dialog with the message as the post's
// name. A failed or cancelled login shows nothing.
void postFacebook(platform::Platform& platform, const std::string& message);

}  // namespace hexlume
