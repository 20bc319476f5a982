#pragma once
// How the player left the window: fullscreen or not, and the size of the window. A small file of
// its own beside the records ("desktop.cfg"), never inside a record file, so a damaged one costs
// nothing but the window's place.
#include <filesystem>
#include <string>

namespace platform::sdl {

inline constexpr const char* kDesktopSettingsFile = "desktop.cfg";

struct DesktopSettings {
  bool fullscreen = false;
  int windowWidth = 0, windowHeight = 0;  // window points; 0 x 0 until the player sizes one
  bool hasWindowSize() const { return windowWidth > 0 && windowHeight > 0; }
  bool operator==(const DesktopSettings&) const = default;
};

// Window sizes the game accepts, from the command line or the file, in window points.
inline constexpr int kMinWindowSide = 160, kMaxWindowSide = 16384;
bool isWindowSide(long side);

// A missing file gives the defaults quietly; a damaged one gives them with one console line.
DesktopSettings loadDesktopSettings(const std::filesystem::path& file);
std::string formatDesktopSettings(const DesktopSettings& settings);
bool saveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& settings);

}  // namespace platform::sdl
