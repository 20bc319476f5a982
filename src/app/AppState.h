#pragma once
// The one record of settings and flags that every screen reads and writes. Nothing in it is
// saved: the record files hold what outlives a run.
#include <optional>
#include <string>

#include "records/RecordFile.h"

namespace hexlume {

struct AppState {
  std::string bgmMode = "on";
  std::string ipodMode = "off";
  std::string soundMode = "on";
  std::string overlayAction = "none";  // "none", "retry" or "quit": the pause menu's answer
  bool overlayIsActive = false;
  bool appIsSuspended = false;
  std::string theDevice = "default";
  double ratioH = 0;
  double ratioW = 0;
  std::string theModel;
  std::string GCAlias = "PLAYER";
  std::string theMusicFile;
  std::string theMenuMusic;
  int difficulty = 3;
  std::optional<bool> loggedIntoGC;  // unset until the game service answers
  std::string saveGameName;
  Record game;
  Record colors;

  bool isPhoneClass() const { return theDevice == "iPhone" || theDevice == "iPhoneTall" || theDevice == "android"; }
};

}  // namespace hexlume
