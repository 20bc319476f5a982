/*
 * Picks the folders for the records and the settings, and moves a settings file from the first to
 * the second. A folder that cannot be had is replaced by a fallback, with a console line when SDL
 * or the creation of the folder failed.
 */
#include "platform/sdl/DesktopDocuments.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace platform {

namespace fs = std::filesystem;

fs::path desktopDocumentsFolder() {
  char* folder = SDL_GetPrefPath("Korvani", "Hexlume");
  if (!folder) {
    std::cout << "Files: no per-user folder (" << SDL_GetError()
              << "), documents go to ./Hexlume-documents\n";
    return fs::current_path() / "Hexlume-documents";
  }
  fs::path path(folder);
  SDL_free(folder);
  return path;
}

fs::path desktopSettingsFolder(const fs::path& recordsFolder) {
  fs::path base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // An empty variable is not an absolute path either, so it counts as unset.
  if (config && fs::path(config).is_absolute())
    base = config;
  else if (home && fs::path(home).is_absolute())
    base = fs::path(home) / ".config";
  else
    return recordsFolder;
  fs::path folder = base / "Korvani" / "Hexlume";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::cout << "Files: the settings folder \"" << folder.string() << "\" cannot be made (" << ec.message()
              << "), the settings stay beside the records\n";
    return recordsFolder;
  }
  return folder;
}

void moveOldDesktopSettings(const fs::path& recordsFolder, const fs::path& settingsFolder, const char* fileName) {
  fs::path old = recordsFolder / fileName, moved = settingsFolder / fileName;
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link at the new place counts as a
  // file there and is not replaced by the rename.
  if (fs::equivalent(recordsFolder, settingsFolder, ec) || !fs::is_regular_file(old, ec) ||
      fs::exists(fs::symlink_status(moved, ec)))
    return;
  fs::rename(old, moved, ec);
  if (ec) {  // another file system: a copy, then the old one goes
    fs::copy_file(old, moved, ec);
    // The old file goes only after a complete copy; a failed copy leaves it where it was.
    if (!ec) fs::remove(old, ec);
  }
  if (ec)
    std::cout << "Files: \"" << old.string() << "\" could not be moved to \"" << settingsFolder.string() << "\" ("
              << ec.message() << ")\n";
  else
    std::cout << "Files: the window settings moved from \"" << old.string() << "\" to \"" << moved.string() << "\"\n";
}

}  // namespace platform
