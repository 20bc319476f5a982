#pragma once
// What the device reports about itself, and the simulated profiles that let every device class
// be seen on the desktop and in tests.
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

struct DeviceProfile {
  std::string name;          // "ipad", "iphone-tall", ... or "desktop"
  std::string platformName;  // "iPhone OS", "Android", "Mac OS X", "Linux"
  std::string model;
  double visibleWidth = 1024, visibleHeight = 768;  // content units seen on the screen
  double pixelsPerUnit = 1;                         // physical pixels per content unit
  // The address of the browser page the game plays in; empty in a native build.
  std::string pageAddress{};
};

// The canvas is 1024 x 768, centred and letter-boxed: whatever the screen shows beyond it lies
// symmetrically on two sides.
struct ScreenMetrics {
  double minVisibleX = 0, maxVisibleX = 1024, minVisibleY = 0, maxVisibleY = 768;
  double pixelsPerUnit = 1;
  double screenOriginX() const { return minVisibleX; }
  double screenOriginY() const { return minVisibleY; }
  double viewableContentWidth() const { return 1024; }
  double viewableContentHeight() const { return 768; }
  // Content units per physical pixel, as mobile platforms report it.
  double contentScale() const { return 1.0 / pixelsPerUnit; }
  double visibleWidth() const { return maxVisibleX - minVisibleX; }
  double visibleHeight() const { return maxVisibleY - minVisibleY; }
  Bounds visible() const { return {minVisibleX, minVisibleY, maxVisibleX, maxVisibleY, false}; }
  static ScreenMetrics forProfile(const DeviceProfile& profile);
};

const std::vector<DeviceProfile>& deviceProfiles();
std::optional<DeviceProfile> findProfile(const std::string& name);
// The desktop as itself: the window's shape decides the visible area.
DeviceProfile desktopProfile(double windowWidth, double windowHeight, double pixelsPerUnit);
// A monitor that stands upright before its players (the desktop window as itself, a browser page
// without a touch screen), rather than a device lying flat between them.
bool standsBeforeItsPlayers(const DeviceProfile& profile);
// A browser page of the given size in CSS pixels. A touch screen whose short side is that of a
// phone plays as the phone whose shape is nearest (3:2 or 16:9); anything else as a tablet
// (4:3). The layouts were made for exactly these shapes, so the page letter-boxes the chosen
// shape rather than stretching it; only a phone wider than 16:9 shows its whole width, the
// 16:9 layout in the middle. Held upright, the page is measured as if turned.
DeviceProfile browserProfile(double cssWidth, double cssHeight, double devicePixelRatio, bool touch);

}  // namespace platform
