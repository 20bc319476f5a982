#include "platform/Device.h"

#include <algorithm>

namespace platform {

ScreenMetrics ScreenMetrics::forProfile(const DeviceProfile& profile) {
  ScreenMetrics m;
  m.minVisibleX = (1024 - profile.visibleWidth) / 2;
  m.maxVisibleX = 1024 - m.minVisibleX;
  m.minVisibleY = (768 - profile.visibleHeight) / 2;
  m.maxVisibleY = 768 - m.minVisibleY;
  m.pixelsPerUnit = profile.pixelsPerUnit;
  return m;
}

const std::vector<DeviceProfile>& deviceProfiles() {
  // Real screens behind each: iPad 1024x768, iPad 3 2048x1536, iPhone 4 960x640, iPhone 5
  // 1136x640, a 19.5:9 iPhone at the iPhone 5's height, Nexus S 800x480, Nexus 4 1280x768.
  static const std::vector<DeviceProfile> profiles = {
      {"ipad", "iPhone OS", "iPad", 1024, 768, 1},
      {"ipad-retina", "iPhone OS", "iPad", 1024, 768, 2},
      {"iphone", "iPhone OS", "iPhone", 1152, 768, 640.0 / 768},
      {"iphone-tall", "iPhone OS", "iPhone", 1363, 768, 640.0 / 768},
      // A 19.5:9 phone: the 16:9 layout with more of the background beside it.
      {"iphone-wide", "iPhone OS", "iPhone", 1662, 768, 640.0 / 768},
      {"android", "Android", "Nexus S", 1280, 768, 480.0 / 768},
      {"nexus4", "Android", "Nexus 4", 1280, 768, 1},
      {"simulator", "Mac OS X", "iPad", 1024, 768, 1},
  };
  return profiles;
}

std::optional<DeviceProfile> findProfile(const std::string& name) {
  for (const auto& p : deviceProfiles())
    if (p.name == name) return p;
  if (name == "desktop") return desktopProfile(1024, 768, 1);
  return std::nullopt;
}

DeviceProfile desktopProfile(double windowWidth, double windowHeight, double pixelsPerUnit) {
  DeviceProfile p{"desktop", "Linux", "PC", 1024, 768, pixelsPerUnit};
  // Letter-boxing keeps the whole canvas; the window's extra shape shows beyond it.
  if (windowWidth * 768 > windowHeight * 1024)
    p.visibleWidth = 768 * windowWidth / windowHeight;
  else
    p.visibleHeight = 1024 * windowHeight / windowWidth;
  return p;
}

bool standsBeforeItsPlayers(const DeviceProfile& profile) {
  return profile.name == "desktop" || profile.name == "browser-desktop";
}

DeviceProfile browserProfile(double cssWidth, double cssHeight, double devicePixelRatio, bool touch) {
  const double longSide = std::max(cssWidth, cssHeight), shortSide = std::min(cssWidth, cssHeight);
  // Phones are under about 500 CSS pixels across when held sideways, tablets over 700.
  const bool phone = touch && shortSide < 600;
  DeviceProfile p = *findProfile(!phone ? "ipad" : longSide / shortSide < 1.64 ? "iphone" : "iphone-tall");
  p.name = phone ? "browser-phone" : touch ? "browser-tablet" : "browser-desktop";
  // A phone wider than 16:9 shows the 16:9 layout over its whole width rather than between
  // black bars: the screens anchor their backgrounds and edge buttons to the visible area.
  if (phone && longSide * p.visibleHeight > shortSide * p.visibleWidth)
    p.visibleWidth = p.visibleHeight * longSide / shortSide;
  double cssPerUnit = std::min(longSide / p.visibleWidth, shortSide / p.visibleHeight);
  p.pixelsPerUnit = cssPerUnit * (devicePixelRatio > 0 ? devicePixelRatio : 1);
  return p;
}

}  // namespace platform
