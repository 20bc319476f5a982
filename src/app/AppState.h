#pragma once
// The one record of settings and flags that every screen reads and writes. Nothing in it is
// saved: the record files hold what outlives a run.
#include <optional>
#include <string>

#include "records/RecordFile.h"
#include "services/DeviceClass.h"

namespace hexlume {

// What the player chose in the pause menu.
enum class PauseChoice { Continue, Retry, Quit };

struct AppState {
  bool musicOn = true;
  bool soundOn = true;
  // "S H A P E S": every tile colour also carries a shape mark; kept in "colorKey16".
  bool shapeMarks = false;
  bool otherAudioPlaying = false;  // another app's music plays: the game plays none of its own
  PauseChoice pauseChoice = PauseChoice::Continue;
  bool overlayIsActive = false;  // set by whoever opens an overlay, cleared by the overlay when it closes
  bool appIsSuspended = false;
  DeviceClass deviceClass = DeviceClass::Other;
  double aspectWidth = 0;
  double aspectHeight = 0;
  std::string model;
  std::string playerAlias = "PLAYER";  // the game service's name for the player
  std::string gameMusicFile;
  std::string menuMusicFile;
  int difficulty = 3;
  std::optional<bool> loggedIn;  // unset until the game service answers
  std::string recordFileName;
  Record game;    // "game19.dat": the player's name, both tables, the tile counter
  Record colors;  // "colorKey16": the palettes and the chosen one

  bool isPhoneClass() const { return hexlume::isPhoneClass(deviceClass); }
};

}  // namespace hexlume
