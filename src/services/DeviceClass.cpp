/*
 * Sorts a device into a named class from its platform name, model and visible screen area, and
 * works out the area's aspect ratio in lowest terms. The platform overload only gathers the three
 * inputs for the other one, which does the work and prints the result.
 */
#include "services/DeviceClass.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace hexlume {

namespace {

bool same(double a, double b) { return std::abs(a - b) < 1e-6; }

// Ten significant digits without trailing zeros: 3.0 prints as 3 and 1.5 as 1.5.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

constexpr std::array<const char*, 9> kAndroidModels = {"Nexus One", "Sensation",   "Droid", "Galaxy Tab", "GT-I9300",
                                                       "Kindle Fire", "BNRV200", "KFJWI", "KFTT"};

}  // namespace

// Each step replaces the pair by the divisor and the remainder: 480 and 320 become 320 and 160,
// then 160 and 0, giving 160. If both are 0 the result is 0, which callers must not divide by.
double realGcd(double a, double b) {
  // Screens measured in fractions of a unit could make the remainders shrink for ever.
  for (int i = 0; i < 64 && std::abs(b) > 1e-9; ++i) {
    double r = std::fmod(a, b);
    a = b;
    b = r;
  }
  return a;
}

DeviceProfile classifyDevice(const std::string& platformName, const std::string& model,
                             const platform::ScreenMetrics& screen) {
  DeviceProfile d{"default", 0, 0, model};
  double width = screen.maxVisibleX - screen.minVisibleX;
  double height = screen.maxVisibleY - screen.minVisibleY;
  if (platformName == "iPhone OS" || platformName == "Mac OS X") {
    if (same(screen.minVisibleX, -64)) {
      d.theDevice = "iPhone";
    } else if (same(screen.minVisibleX, -169.5)) {
      d.theDevice = "iPhoneTall";
    } else if (same(screen.minVisibleX, 0)) {
      d.theDevice = "iPad";
      double physicalWidth = (1024 - 2 * screen.screenOriginX()) / screen.contentScale();
      // The small addend keeps a quotient a hair under 2 from being floored to 1. With an origin
      // of 0 and a content scale of 0.5 the width is 2048, and the quotient is 2.
      if (std::floor(physicalWidth / 1024 + 1e-9) == 2) d.theDevice = "newiPad";
    }
  }
  bool androidModel = false;
  for (const char* m : kAndroidModels) androidModel = androidModel || model == m;
  // Comes after the iOS tests, so a listed model is classed as android whatever the platform name.
  // The model must match a list entry exactly.
  if (platformName == "Android" || androidModel) d.theDevice = "android";
  double g = realGcd(width, height);
  d.ratioH = g > 0 ? width / g : width;
  d.ratioW = g > 0 ? height / g : height;
  std::cout << "=-----------=\n"
            << " Platform: " << platformName << "\n"
            << " Model Info: " << model << "\n"
            << " Device: " << d.theDevice << "\n"
            << " ScreenRatio: " << number(d.ratioW) << ":" << number(d.ratioH) << "\n"
            << "=-----------=" << std::endl;
  return d;
}

DeviceProfile classifyDevice(const platform::Platform& platform) {
  return classifyDevice(platform.device().platformName, platform.device().model, platform.screen());
}

}  // namespace hexlume
