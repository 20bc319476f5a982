/*
 * Sorts the device into a class from its platform name, model and visible screen area, then
 * reduces that area to an aspect ratio and prints the result. The overload taking a Platform only
 * unpacks it for the one that decides. Names and classes are translated both ways through a single
 * table, and the small predicates group classes for layout choices.
 */
#include "state/DeviceClass.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

namespace hexlume {

namespace {

bool same(double a, double b) { return std::abs(a - b) < 1e-6; }

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

constexpr std::array<const char*, 9> kAndroidModels = {"Nexus One", "Sensation",   "Droid", "Galaxy Tab", "GT-I9300",
                                                       "Kindle Fire", "BNRV200", "KFJWI", "KFTT"};

// Read in both directions, so each class and each name may stand here only once; the first match
// wins.
constexpr std::pair<DeviceClass, std::string_view> kNames[] = {
    {DeviceClass::Phone, "iPhone"},   {DeviceClass::TallPhone, "iPhoneTall"}, {DeviceClass::Tablet, "iPad"},
    {DeviceClass::HdTablet, "newiPad"}, {DeviceClass::Android, "android"},    {DeviceClass::Other, "default"},
};

}  // namespace

std::string_view deviceClassName(DeviceClass deviceClass) {
  for (const auto& [c, name] : kNames)
    if (c == deviceClass) return name;
  return "default";
}

DeviceClass deviceClassNamed(std::string_view name) {
  for (const auto& [c, n] : kNames)
    if (n == name) return c;
  return DeviceClass::Other;
}

bool isIPhone(DeviceClass c) { return c == DeviceClass::Phone || c == DeviceClass::TallPhone; }
bool isIPad(DeviceClass c) { return c == DeviceClass::Tablet || c == DeviceClass::HdTablet; }
bool isIos(DeviceClass c) { return isIPhone(c) || isIPad(c); }
bool isPhoneClass(DeviceClass c) { return isIPhone(c) || c == DeviceClass::Android; }

// Each round replaces the pair by the divisor and the remainder: 1024 and 768 become 768 and 256,
// then 256 and 0, giving 256. A remainder of 1e-9 or less counts as zero.
double realGcd(double a, double b) {
  // Screens measured in fractions of a unit could make the remainders shrink for ever.
  for (int i = 0; i < 64 && std::abs(b) > 1e-9; ++i) {
    double r = std::fmod(a, b);
    a = b;
    b = r;
  }
  return a;
}

ClassifiedDevice classifyDevice(const std::string& platformName, const std::string& model,
                             const platform::ScreenMetrics& screen) {
  ClassifiedDevice d{DeviceClass::Other, 0, 0, model};
  double width = screen.maxVisibleX - screen.minVisibleX;
  double height = screen.maxVisibleY - screen.minVisibleY;
  if (platformName == "iPhone OS" || platformName == "Mac OS X") {
    // The left edge tells the shape: -64 on both sides of a 1024 canvas makes 1152 units, which is
    // 3:2 at a height of 768.
    if (same(screen.minVisibleX, -64)) {
      d.deviceClass = DeviceClass::Phone;
    } else if (same(screen.minVisibleX, -169.5) || screen.minVisibleX < -169.5) {
      // Phones wider than 16:9 (19.5:9, 20:9) play the 16:9 layout, their extra width showing
      // more of the background at the sides.
      d.deviceClass = DeviceClass::TallPhone;
    } else if (same(screen.minVisibleX, 0)) {
      d.deviceClass = DeviceClass::Tablet;
      // The canvas plus both side margins, turned into pixels: origin 0 and scale 0.5 give 2048,
      // twice 1024, hence HdTablet. The tiny addend keeps a quotient just under 2 from being
      // floored to 1.
      double physicalWidth = (1024 - 2 * screen.screenOriginX()) / screen.contentScale();
      if (std::floor(physicalWidth / 1024 + 1e-9) == 2) d.deviceClass = DeviceClass::HdTablet;
    }
  }
  bool androidModel = false;
  for (const char* m : kAndroidModels) androidModel = androidModel || model == m;
  // Tested last, so a listed model becomes Android whatever class the screen shape gave it.
  if (platformName == "Android" || androidModel) d.deviceClass = DeviceClass::Android;
  double g = realGcd(width, height);
  // An empty area has divisor 0; its raw extents are then kept instead of dividing by zero.
  d.aspectWidth = g > 0 ? width / g : width;
  d.aspectHeight = g > 0 ? height / g : height;
  std::cout << "=-----------=\n"
            << " Platform: " << platformName << "\n"
            << " Model Info: " << model << "\n"
            << " Device: " << deviceClassName(d.deviceClass) << "\n"
            << " ScreenRatio: " << number(d.aspectHeight) << ":" << number(d.aspectWidth) << "\n"
            << "=-----------=" << std::endl;
  return d;
}

ClassifiedDevice classifyDevice(const platform::Platform& platform) {
  return classifyDevice(platform.device().platformName, platform.device().model, platform.screen());
}

}  // namespace hexlume
