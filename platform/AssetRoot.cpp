#include "platform/AssetRoot.h"

#include <filesystem>

namespace platform {

std::string defaultAssetRoot() {
#ifdef __EMSCRIPTEN__
  return "/assets";  // where the browser build's packed assets are unpacked
#else
  // The folder of the running executable, as the kernel tells it: both backends find their
  // assets the same way, and neither needs SDL for it.
  std::error_code ec;
  std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (!ec) {
    // The build tree keeps them beside the executable; an installed game (bin/hexlume) in
    // share/hexlume of the same prefix, wherever that prefix lies.
    for (const auto& folder : {binary / "assets", binary / ".." / "share" / "hexlume"}) {
      if (std::filesystem::is_directory(folder / "spr", ec)) return folder.lexically_normal().string();
    }
  }
  return HEXLUME_BUILD_ASSETS;
#endif
}

}  // namespace platform
