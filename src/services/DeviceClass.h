#pragma once
#include <string>

#include "platform/Platform.h"

namespace hexlume {

struct DeviceProfile {
  std::string theDevice;
  double ratioH = 0;  // width term of the visible area's aspect ratio in lowest terms
  double ratioW = 0;  // its height term
  std::string theModel;
};

// Classifies the device once at start-up and prints the console block that says so.
DeviceProfile classifyDevice(const platform::Platform& platform);
DeviceProfile classifyDevice(const std::string& platformName, const std::string& model,
                             const platform::ScreenMetrics& screen);

// The greatest common divisor by Euclid's algorithm on real numbers.
double realGcd(double a, double b);

}  // namespace hexlume
