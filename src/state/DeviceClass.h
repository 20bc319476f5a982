#pragma once
// Which kind of device the game runs on, fixed at start-up: phones get enlarged layouts,
// tablets the layout authored for the canvas.
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace hexlume {

enum class DeviceClass {
  Phone,      // "iPhone": 3:2
  TallPhone,  // "iPhoneTall": 16:9
  Tablet,     // "iPad": 4:3
  HdTablet,   // "newiPad": a tablet at two pixels per unit
  Android,    // "android": any Android device, with its own sound files
  Other,      // "default": a desktop window
};

// The class's name as the console block prints it: "iPhone", "iPhoneTall", "iPad", "newiPad",
// "android", "default".
std::string_view deviceClassName(DeviceClass deviceClass);
// The class of that name; "default" for a name that is none of them.
DeviceClass deviceClassNamed(std::string_view name);

bool isPhoneClass(DeviceClass deviceClass);
bool isIPhone(DeviceClass deviceClass);
bool isIPad(DeviceClass deviceClass);
bool isIos(DeviceClass deviceClass);

struct ClassifiedDevice {
  DeviceClass deviceClass = DeviceClass::Other;
  double aspectWidth = 0;   // width term of the visible area's aspect ratio in lowest terms
  double aspectHeight = 0;  // its height term
  std::string model;
};

// Classifies the device once at start-up and prints the console block that says so.
ClassifiedDevice classifyDevice(const platform::Platform& platform);
ClassifiedDevice classifyDevice(const std::string& platformName, const std::string& model,
                                const platform::ScreenMetrics& screen);

// The greatest common divisor by Euclid's algorithm on real numbers.
double realGcd(double a, double b);

}  // namespace hexlume
