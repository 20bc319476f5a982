#include "platform/sdl/DesktopDocuments.h"

#include <SDL.h>

#include <iostream>

namespace platform {

std::filesystem::path desktopDocumentsFolder() {
  char* folder = SDL_GetPrefPath("Korvani", "Hexlume");
  if (!folder) {
    std::cout << "Files: no per-user folder (" << SDL_GetError()
              << "), documents go to ./Hexlume-documents\n";
    return std::filesystem::current_path() / "Hexlume-documents";
  }
  std::filesystem::path path(folder);
  SDL_free(folder);
  return path;
}

}  // namespace platform
