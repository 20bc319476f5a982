#include "platform/sdl/AssetRoot.h"

#include <SDL.h>

#include <filesystem>

namespace platform::sdl {

std::string defaultAssetRoot() {
#ifdef __EMSCRIPTEN__
  return "/assets";  // where the browser build's packed assets are unpacked
#else
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path binary(base);
    SDL_free(base);
    // The build tree keeps them beside the executable; an installed game (bin/hexlume) in
    // share/hexlume of the same prefix, wherever that prefix lies.
    for (const auto& folder : {binary / "assets", binary / ".." / "share" / "hexlume"}) {
      std::error_code ec;
      if (std::filesystem::is_directory(folder / "spr", ec)) return folder.lexically_normal().string();
    }
  }
  return HEXLUME_BUILD_ASSETS;
#endif
}

}  // namespace platform::sdl
