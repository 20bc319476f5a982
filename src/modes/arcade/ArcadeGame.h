#pragma once
// Arcade mode, the scene "arcadeGame": one endless level against one target colour, with five
// hearts, a score that drains on every colour change, and collected tiles that come back.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "modes/shared/Board.h"
#include "modes/shared/Captions.h"
#include "modes/shared/GameOverDisplay.h"
#include "modes/shared/PausableTimers.h"
#include "modes/shared/PlayScreen.h"
#include "modes/shared/SlowOverlays.h"
#include "modes/shared/TargetDisplay.h"
#include "modes/shared/MenuWatch.h"
#include "ui/Colour.h"
#include "records/Highscores.h"
#include "platform/Lifetime.h"
#include "platform/Scene.h"

namespace hexlume {

// Six fixed colours, whatever palette the player chose for Classic.
extern const std::array<Rgb, 6> kArcadePalette;

// The board's numbers for Arcade on the device class of the state.
BoardConfig arcadeBoardConfig(const AppState& state, const platform::ScreenMetrics& screen);

// The state of a game in play.
struct ArcadeState {
  long long score = 0;
  int targetColour = 1;  // the target colour; the next game's differs from it
  double interval = 1200;  // ms between colour-change ticks
  int ticks = 0;
  int hits = 0;
  int misses = 0;  // wrong taps, less the one-ups taken
  int combo = 0;   // taps of the combo that is open
  int combos = 0;
  int seconds = 0;
  int pointsMultiplier = 1;
  bool pupSlowActive = false;
  bool boardActive = false;
  bool gameOver = false;
  bool levelStartLock = false;
  bool paused = false;
  bool gameOverLock = false;  // startNewDelay
  int difficulty = 3;
  int tilesCollected = 0;  // since the last Arcade game over, across games left early
};

class ArcadeGame : public platform::Scene {
 public:
  static constexpr int kHearts = 5;

  explicit ArcadeGame(App& app);
  static ArcadeGame* of(App& app);  // the scene once it exists

  void create() override;
  void willEnter() override;
  void didEnter() override;
  void willExit() override;
  bool backPressed() override;

  ArcadeState& state() { return s_; }
  Board& board() { return *board_; }
  double comboWindow() const;
  Rgb colour(int index) const;

  void startNewGame();
  void showNewColour();
  void startLevel();
  void startTimers();
  void pauseTimers();
  void unpauseTimers();
  void cancelTimers();
  void changeColour();
  void tickSecond();
  void removeAllBlocks(double ms = 500);
  void removeBackgroundBlocks();
  void tileTapped(Tile& tile, const platform::TouchEvent& e);
  void closeCombo();
  void startPowerup(int kind, int tileNumber);
  void gameIsOver();
  void showFinalScore();
  // Opens the pause menu, unless play is starting or the game is paused already.
  void pauseArcade();
  void pauseGame();
  void unpauseGame();
  void exitToMenu();
  void onFrame();

  // Screen elements, shown, hidden and moved by the game as it goes.
  struct Screen {
    std::shared_ptr<platform::Text> scoreText, hintText, gameOverText, rankText, bestText, bestLabel;
    std::shared_ptr<platform::Image> doublePointsSign, pauseZone, centreZone, shareZone;
    std::shared_ptr<platform::Sprite> pauseButton, shareButton;
    std::shared_ptr<platform::Group> hearts;
    std::array<std::shared_ptr<platform::Sprite>, kHearts> heart;
    std::shared_ptr<platform::Group> targetDisplay;
    std::shared_ptr<platform::Image> targetCube, targetOutline;
    std::vector<std::shared_ptr<platform::Image>> ghostCubes;
    std::shared_ptr<platform::Rect> levelFrame;
    std::shared_ptr<platform::Image> slowOverlay1, slowOverlay2;
  };
  Screen& screen() { return ui_; }

 private:
  void buildScreen();
  void buildTargetDisplay();
  void buildGameOverScreen();
  void showScore();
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
  void restartColorTimer(double period);
  void sharePressed();
  void watchOverlay();
  void stopWatching();
  void fadeBoard(double alpha);
  void continueAfterGameOver();

  App& app_;
  platform::Platform& p_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::unique_ptr<Board> board_;
  std::shared_ptr<ColourMarks> marks_;  // on the tiles and the target cube
  std::unique_ptr<NamePanel> namePanel_;
  ArcadeState s_;
  Screen ui_;
  int gameNumber_ = 0;  // tells a late final score display which game it belongs to
  bool leaving_ = false;
  double wobble_ = 0;
  double lastCorrectTap_ = 0;
  int frameListener_ = 0;
  MenuWatch menuWatch_;

  GameTimers timers_;
  platform::Timer timerStart_, comboTimer_, gameOverLockTimer_;
  RunningCounts counts_;
  std::vector<std::shared_ptr<platform::Text>> comboTexts_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
