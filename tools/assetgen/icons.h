#pragma once
#include <filesystem>

namespace assetgen {

// The game's icon at every size the desktop asks for: icons/hexlume-N.png, N from 16 to 512.
void writeIcons(const std::filesystem::path& out);

}  // namespace assetgen
