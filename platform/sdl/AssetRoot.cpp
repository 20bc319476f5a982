#include "platform/sdl/AssetRoot.h"

#include <SDL.h>

#include <filesystem>

namespace platform::sdl {

std::string defaultAssetRoot() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path beside = std::filesystem::path(base) / "assets";
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  return HEXLUME_BUILD_ASSETS;
}

}  // namespace platform::sdl
