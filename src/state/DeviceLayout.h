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
  // Two players sit side by side before the screen (a monitor), not at the two ends of a
  // device lying between them: Versus shows both boards upright.
  bool playersSideBySide = false;

  bool isPhoneClass() const { return hexlume::isPhoneClass(deviceClass); }
};

}  // namespace hexlume
