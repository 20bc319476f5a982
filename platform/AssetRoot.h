#pragma once
#include <string>

namespace platform {

// The asset folder beside the executable, else share/hexlume beside its bin/, else the build
// tree's.
std::string defaultAssetRoot();

}  // namespace platform
