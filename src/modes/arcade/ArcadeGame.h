#pragma once
// Arcade mode, the scene "arcadeGame": one endless level against one target colour, with five
// hearts, a score that drains on every colour change, and collected tiles that come back.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modes/shared/Board.h"
#include "modes/shared/Captions.h"
#include "modes/shared/GameOverDisplay.h"
#include "modes/shared/PausableTimers.h"
#include "modes/shared/PlayScreen.h"
#include "modes/shared/SlowOverlays.h"
#include "modes/shared/TargetDisplay.h"
#include "modes/shared/MenuWatch.h"
#include "ui/Colour.h"
#include "modes/shared/OneBoardGame.h"
#include "records/Highscores.h"
#include "platform/Lifetime.h"
#include "platform/Scene.h"

namespace hexlume {

// Six fixed colours, whatever palette the player chose for Classic.
extern const std::array<Rgb, 6> kArcadePalette;

// The board's numbers for Arcade on the device class of the state.
BoardConfig arcadeBoardConfig(const DeviceLayout& device, const platform::ScreenMetrics& screen);

// The state of a game in play.
// Arcade adds to the shared state: misses are wrong taps less the one-ups taken, and the next
// game's target colour differs from the last one.
struct ArcadeState : OneBoardState {
  double interval = 1200;  // ms between colour-change ticks
  int ticks = 0;
  int combos = 0;
  int seconds = 0;
  bool pupSlowActive = false;
  int tilesCollected = 0;  // since the last Arcade game over, across games left early
};

class ArcadeGame : public OneBoardGame {
 public:
  static constexpr int kHearts = 5;

  explicit ArcadeGame(const OneBoardServices& services);

  void create() override;
  void willEnter() override;
  void didEnter() override;
  void willExit() override;

  ArcadeState& state() { return s_; }

  void startNewGame() override;
  void startLevel();
  void changeColour() override;
  void tickSecond() override;
  void removeAllBlocks(double ms = 500) override;
  void removeBackgroundBlocks();
  void tileTapped(Tile& tile, const platform::TouchEvent& e) override;
  void closeCombo();
  void startPowerup(int kind, int tileNumber);
  void gameIsOver();
  void showFinalScore();
  // Opens the pause menu, unless play is starting or the game is paused already.
  void pauseArcade();
  void pauseForSuspend() override { pauseArcade(); }
  void pauseGame();
  void exitToMenu() override;
  void onFrame();

  // Screen elements, shown, hidden and moved by the game as it goes.
  struct Screen : OneBoardScreen {
    std::shared_ptr<platform::Group> hearts;
    std::array<std::shared_ptr<platform::Sprite>, kHearts> heart;
  };
  Screen& screen() { return ui_; }

 private:
  void buildScreen();
  void buildTargetDisplay();
  void centreTouched(const platform::TouchEvent& e);
  void recolour(Tile& tile);
  void bringBack(Tile& tile);
  void updateHearts();
  void heartEffect(int k, bool gained);
  void comboText(int k);
  void caption(const std::string& text);
  void oneUpRing(const Tile& tile);
  void powerupAttempt(Tile& tile);
  void endSlowDown();
  void sharePressed() override;
  OneBoardState& play() override { return s_; }
  OneBoardScreen& parts() override { return ui_; }
  double beatInterval() const override { return s_.interval; }
  const char* tableKey() const override { return "highscores2"; }
  void continueAfterGameOver() override;
  int levelReached() const override { return 1; }  // one endless level

  std::shared_ptr<ColourMarks> marks_;  // on the tiles and the target cube
  ArcadeState s_;
  Screen ui_;
  int gameNumber_ = 0;  // tells a late final score display which game it belongs to
  double wobble_ = 0;
  double lastCorrectTap_ = 0;

  std::vector<std::shared_ptr<platform::Text>> comboTexts_;

};

}  // namespace hexlume
