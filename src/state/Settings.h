#pragma once
// What the player switches and what the game plays at: read by the sound player, the switches
// and the boards. Nothing in it is saved here: "colorKey16" keeps the shapes switch.
namespace hexlume {

struct Settings {
  bool musicOn = true;
  bool soundOn = true;
  // "S H A P E S": every tile colour also carries a shape mark; kept in "colorKey16".
  bool shapeMarks = false;
  bool otherAudioPlaying = false;  // another app's music plays: the game plays none of its own
  int difficulty = 3;
};

}  // namespace hexlume
