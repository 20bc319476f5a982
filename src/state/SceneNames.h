#pragma once
// The scenes' names, as the scene manager, dumps and scripts know them: named once here.
namespace hexlume::scenes {

inline constexpr const char* kMainMenu = "mainmenu";
inline constexpr const char* kClassic = "game";
inline constexpr const char* kArcade = "arcadeGame";
inline constexpr const char* kVersus = "mpGame";
inline constexpr const char* kScoresOverlay = "popScores";
inline constexpr const char* kSettingsOverlay = "popSettings";

}  // namespace hexlume::scenes
