#pragma once
// Screen pieces that Classic and Arcade build and animate the same way. Each takes the platform
// and the group the piece lives in; what the two modes do differently stays in the scenes.
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace hexlume {

// A dark grey text in the game's light face, named for dumps and tests.
std::shared_ptr<platform::Text> greyText(platform::Platform& p, platform::Group* parent, const std::string& name,
                                         const std::string& text, double x, double y, double size);
// An empty, hidden grey text anchored at its top-left corner, filled in when it is shown.
std::shared_ptr<platform::Text> greyLabel(platform::Platform& p, platform::Group* parent, const std::string& name,
                                          double size);

}  // namespace hexlume
