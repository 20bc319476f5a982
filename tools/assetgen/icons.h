#pragma once
#include <filesystem>

namespace assetgen {

// The game's icon at every size the desktop and the browsers ask for: icons/hexlume-N.png, N
// from 16 to 512, transparent around the cube; icons/hexlume-maskable-N.png (192 and 512) for
// home screens that cut icons to their own shape, and icons/hexlume-touch-180.png for the
// iPhone's home screen, both opaque.
void writeIcons(const std::filesystem::path& out);

}  // namespace assetgen
