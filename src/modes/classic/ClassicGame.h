#pragma once
// Classic mode, the scene "game": a race against a 30-second clock across levels of 16 tiles,
// from the first level through game over, with pausing, sharing and the highscore table.
#include <functional>
#include <memory>
#include <optional>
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
#include "platform/Lifetime.h"
#include "platform/Scene.h"

namespace hexlume {

using Palette = std::vector<Rgb>;

// The state of a game in play.
struct ClassicState {
  long long score = 0;
  int timeCounter = 30;
  int levelNumber = 0;
  int targetColour = 1;  // the target colour; kept from game to game
  int collected = 0;
  int interval = 1200;
  int difficulty = 3;
  int levelSeconds = 0;
  int pointsMultiplier = 1;
  bool slowDown = false;
  double musicPitch = 1;
  bool gameOver = false;
  bool boardActive = false;
  bool levelStartLock = false;
  bool paused = false;
  bool gameOverLock = false;
  int combo = 0;
  int hits = 0, misses = 0;
  int tilesCollectedInGame = 0;
  int perfectStreak = 0;
  int lastAccuracy = 0;
};

class ClassicGame : public platform::Scene {
 public:
  explicit ClassicGame(App& app);
  static ClassicGame* of(App& app);  // the scene once it exists

  void create() override;
  void willEnter() override;
  void didEnter() override;
  void willExit() override;
  bool backPressed() override;

  ClassicState& state() { return s_; }
  Board& board() { return *board_; }
  const Palette& palette() const { return palette_; }
  double comboWindow() const;

  void startNewGame();
  void prepareLevel();
  void showNewColor();
  void startLevel();
  void startTimers();
  void pauseTimers();
  void unpauseTimers();
  void cancelTimers();
  void changeColour();
  void tickSecond();
  // The board goes, and with it the board-active flag and the combo texts.
  void removeAllBlocks(double ms = 500);
  void tileTapped(Tile& tile, const platform::TouchEvent& e);
  void closeCombo();
  void startPowerup(int kind, int tileNumber);
  // The clock ran out (or a wrong tap emptied it).
  void gameIsOver();
  void showFinalScore();
  void reportFinalScore(long long score, int level);
  // Opens the pause menu, unless a level is starting or the game is paused already.
  void pauseClassic();
  void pauseGame();
  void unpauseGame();
  void exitToMenu();
  // A pending start of the level's timers (cancelled when leaving).
  platform::Timer& timerStart() { return timerStart_; }

  // Screen elements, shown, hidden and moved by the game as it goes.
  struct Screen {
    std::shared_ptr<platform::Text> scoreText, timeText, levelText, hintText, gameOverText, gameOverLevelText;
    std::shared_ptr<platform::Image> doublePointsSign, clockIcon, pauseZone, centreZone;
    std::shared_ptr<platform::Sprite> pauseButton;
    std::shared_ptr<platform::Group> targetDisplay;
    std::shared_ptr<platform::Image> targetCube, targetOutline;
    std::vector<std::shared_ptr<platform::Image>> ghostCubes;
    std::shared_ptr<platform::Rect> levelFrame;
    std::shared_ptr<platform::Image> slowOverlay1, slowOverlay2;
    // The game-over screen.
    std::shared_ptr<platform::Text> rankText, bestText, bestLabel;
    std::shared_ptr<platform::Sprite> shareButton;
    std::shared_ptr<platform::Image> shareZone;
  };
  Screen& screen() { return ui_; }

 private:
  void buildScreen();
  void buildGameOverScreen();
  void continueAfterGameOver();
  void sharePressed();
  void watchOverlay();
  void stopWatching();
  void fadeBoard(double alpha);
  std::string editionWord() const;
  void buildTargetDisplay();
  void showScore();
  void showTime();
  void centreTouched(const platform::TouchEvent& e);
  void clearLevel(Tile& last);
  void queueLevelAchievements();
  void comboText(int k);
  void announce(const std::string& text);
  bool powerupTest(Tile& tile, bool& takenThisTick);
  void endSlowDown();
  void onFrame();
  void restartColorTimer(int period);
  void unlock(const std::string& shortId);
  Rgb colour(int index) const;

  App& app_;
  platform::Platform& p_;
  Palette palette_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::unique_ptr<Board> board_;
  std::shared_ptr<ColourMarks> marks_;  // on the tiles and the target cube
  ClassicState s_;
  Screen ui_;
  bool afterClearedLevel_ = false;
  double wobble_ = 0;
  double lastCorrectTap_ = 0;
  int frameListener_ = 0;
  MenuWatch menuWatch_;
  bool leaving_ = false;
  int gameNumber_ = 0;  // counts games, so that a late game-over step knows its own  // from the decision to leave until the scene is entered again
  std::unique_ptr<NamePanel> namePanel_;

  GameTimers timers_;
  platform::Timer timerStart_, comboTimer_, gameOverLockTimer_;
  RunningCounts counts_;
  std::vector<std::shared_ptr<platform::Text>> comboTexts_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
