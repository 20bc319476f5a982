/*
 * Maps a game mode to its text name and to the scene that plays it; a value outside the three
 * enumerators falls back to Classic in both.
 */
#include "replay/Replay.h"

#include "state/SceneNames.h"

namespace hexlume {

const char* modeName(GameMode mode) {
  switch (mode) {
    case GameMode::classic: return "classic";
    case GameMode::arcade: return "arcade";
    case GameMode::versus: return "versus";
  }
  return "classic";
}

const char* sceneOfMode(GameMode mode) {
  switch (mode) {
    case GameMode::classic: return scenes::kClassic;
    case GameMode::arcade: return scenes::kArcade;
    case GameMode::versus: return scenes::kVersus;
  }
  return scenes::kClassic;
}

}  // namespace hexlume
