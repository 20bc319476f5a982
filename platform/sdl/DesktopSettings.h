#pragma once
// How the player left the game on the desktop: fullscreen or not, the size of the window, and
// the music and sound switches; and the game service's address, which only the player writes
// there. A small file of its own in the settings folder ("desktop.cfg"), never inside a record
// file, so a damaged one costs nothing but these.
#include <filesystem>
#include <optional>
#include <string>

namespace platform::sdl {

inline constexpr const char* kDesktopSettingsFile = "desktop.cfg";

struct DesktopSettings {
  bool fullscreen = false;
  int windowWidth = 0, windowHeight = 0;  // window points; 0 x 0 until the player sizes one
  std::optional<bool> musicOn, soundOn;   // none until the player flips the switch
  std::string service{};                  // "service http://host:port"; empty: none
  bool hasWindowSize() const { return windowWidth > 0 && windowHeight > 0; }
  bool operator==(const DesktopSettings&) const = default;
};

// Window sizes the game accepts, from the command line or the file, in window points.
inline constexpr int kMinWindowSide = 160, kMaxWindowSide = 16384;
bool isWindowSide(long side);

// The file holds a few short lines; anything larger is not the game's.
inline constexpr std::size_t kLargestDesktopSettingsFile = 64 * 1024;

// A missing file gives the defaults quietly; a damaged one gives them with one console line, and
// so does anything that is not a small regular file (a FIFO, a link to a device, a huge file).
DesktopSettings loadDesktopSettings(const std::filesystem::path& file);
// A window that does not fit the usable screen (a stored size from a larger screen, or one
// edited by hand) opens cut down to it; the game letter-boxes itself into any shape. A larger
// one would open with its title bar out of reach, and a huge one costs its size in memory.
void fitWindowInto(int& width, int& height, int usableWidth, int usableHeight);
std::string formatDesktopSettings(const DesktopSettings& settings);
bool saveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& settings);

}  // namespace platform::sdl
