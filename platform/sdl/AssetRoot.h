#pragma once
#include <string>

namespace platform::sdl {

// The asset folder beside the executable, else the build tree's.
std::string defaultAssetRoot();

}  // namespace platform::sdl
