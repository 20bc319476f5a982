#pragma once
// The game on one platform: everything process-wide lives here, nothing in globals.
#include "platform/Platform.h"

namespace hexlume {

class App {
 public:
  explicit App(platform::Platform& platform);
  platform::Platform& platform() { return platform_; }

 private:
  platform::Platform& platform_;
};

}  // namespace hexlume
