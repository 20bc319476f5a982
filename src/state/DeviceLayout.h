#pragma once
// The device the game runs on, fixed at start-up: its class picks every layout, its sound
// family the music files.
#include <string>

#include "state/DeviceClass.h"

namespace hexlume {

struct DeviceLayout {
  DeviceClass deviceClass = DeviceClass::Other;
  double aspectWidth = 0;
  double aspectHeight = 0;
  std::string model;
  std::string gameMusicFile;
  std::string menuMusicFile;
  // A monitor standing before its players, with a keyboard, rather than a device lying between
  // them: Versus players sit side by side, and the help names keys instead of gestures.
  bool monitor = false;

  bool isPhoneClass() const { return hexlume::isPhoneClass(deviceClass); }
};

}  // namespace hexlume
