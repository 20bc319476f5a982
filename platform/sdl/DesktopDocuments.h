#pragma once
#include <filesystem>

namespace platform {

// The desktop's documents directory, where the records live: the per-user data folder SDL
// chooses for this maker and game ($XDG_DATA_HOME/Korvani/Hexlume, ~/.local/share/Korvani/Hexlume
// without it). When SDL cannot name one, a console line and "./Hexlume-documents" so the game
// still keeps its records.
std::filesystem::path desktopDocumentsFolder();

// Where the desktop's settings file lives: $XDG_CONFIG_HOME/Korvani/Hexlume, or
// ~/.config/Korvani/Hexlume where XDG_CONFIG_HOME is unset or not an absolute path (as the XDG
// base directory rules say). Created when missing; the records folder when there is no home.
std::filesystem::path desktopSettingsFolder(const std::filesystem::path& recordsFolder);

// Older versions kept the settings file beside the records. Moved to the settings folder once:
// when it is there and the settings folder has none yet (one console line).
void moveOldDesktopSettings(const std::filesystem::path& recordsFolder, const std::filesystem::path& settingsFolder,
                            const char* fileName);

}  // namespace platform
