#pragma once
// One game kept so that it can be played again frame for frame: what the game was played on and
// with, the seed of its random numbers, the frames and input of the platform from the game's
// start to its end, and the result it came to.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Platform.h"
#include "ui/Colour.h"

namespace hexlume {

enum class GameMode { classic, arcade, versus };
const char* modeName(GameMode mode);       // "classic", "arcade", "versus"
const char* sceneOfMode(GameMode mode);    // the scene that plays it

// What a game came to. Classic and Arcade: the final score and the level reached (Arcade has
// one level); Versus: the winner (1 or 2, 0 for a match left undecided) and the levels played.
struct GameResult {
  long long score = 0;
  int level = 0;
  long frames = 0;                  // from the frame the game started in to the one it ended in
  std::uint32_t finalBoard = 0;     // a digest of the board(s) at the end
  bool operator==(const GameResult&) const = default;
};

struct Replay {
  std::string gameVersion;
  GameMode mode = GameMode::classic;
  platform::DeviceProfile device;
  double renderPixelsPerUnit = 1;  // texts are measured at this density, so it shapes the layout
  std::vector<Rgb> palette;        // the Classic colours in use
  bool shapeMarks = false;
  int difficulty = 3;
  bool musicOn = true, soundOn = true;
  std::string playerName;
  std::uint32_t seed = 0;
  int lastTargetColour = 0;  // the target colour the game before ended on
  long long startTicks = 0;  // the clock of the frame the game started in
  platform::FramePhase startPhase = platform::FramePhase::input;
  std::string tape;  // the frames, as platform::InputTapeWriter writes them
  GameResult result;
};

}  // namespace hexlume
