#pragma once
// Classic mode, the scene "game": a race against a 30-second clock across levels of 16 tiles
// (Parts 2.2 to 2.4). Game over, pausing and leaving (Part 2.5), highscores and the game
// service plug in through ClassicHooks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App.h"
#include "cls/board.h"
#include "game/classicPalette.h"
#include "platform/Scene.h"

namespace hexlume {

// Where the other Parts plug into the Classic scene. Every hook may stay empty.
struct ClassicHooks {
  // Part 8.1 unlockAchi: queue an achievement short id ("double", "precise", "electric", ...).
  std::function<void(const std::string& shortId)> unlockAchi;
  // Part 2.5: the rest of game over (tile counter, name panel, showFinalScore 800 ms later, ...).
  // Runs at the end of gameIsOver, after the board is locked and the clock is stopped.
  std::function<void()> gameOver;
  // Part 2.5: a touch on the centre after game over once the 2000 ms lock is clear (highscore
  // entry, save). Unset: a new game starts at once.
  std::function<void()> continueAfterGameOver;
  // Part 2.5 pauseGame: a touch began on the pause zone. Unset: nothing happens.
  std::function<void()> pauseButton;
  // Part 2.5 pauseClassic: installed as App::pauseClassic (suspend). Unset: nothing happens.
  std::function<void()> pauseClassic;
  // Part 2.5 backPressed. Unset: the key is left to the platform.
  std::function<bool()> backPressed;
  // Part 2.5: the scene is about to be left (allAchisToGC, stop the music, ...).
  std::function<void()> sceneLeft;
};

// The game state of Parts 2.2 and 2.3, readable by the Parts that plug in.
struct ClassicState {
  long long score = 0;
  int timeCounter = 30;
  int levelNumber = 0;
  int theColor = 1;  // the target colour; kept from game to game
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

  ClassicHooks hooks;
  ClassicState& state() { return s_; }
  Board& board() { return *board_; }
  const Palette& palette() const { return palette_; }
  double comboWindow() const;

  // Part 2.2
  void startNewGame();
  void prepareLevel();
  void showNewColor();
  void startLevel();
  void startTimers();
  void pauseTimers();
  void unpauseTimers();
  void cancelTimers();
  void changeColor();
  void timeSecond();
  // Part 2.1 with the scene's part: clears the board-active flag and the combo texts.
  void removeAllBlocks(double ms = 500);
  // Part 2.3
  void tileTapped(Tile& tile, const platform::TouchEvent& e);
  void closeCombo();
  // Part 2.4
  void startPowerup(int kind, int cubeNum);
  // Part 2.5, the minimal moment: the clock ran out. Calls hooks.gameOver at its end.
  void gameIsOver();
  // A pending start of the level's timers (cancelled when leaving, Part 2.5).
  platform::Timer& timerStart() { return timerStart_; }

  // Screen elements the other Parts show, hide and move.
  struct Screen {
    std::shared_ptr<platform::Text> scoreText, timeText, levelText, hintText, gameOverText, gameOverLevelText;
    std::shared_ptr<platform::Image> doublePointsSign, clockIcon, pauseZone, centreZone;
    std::shared_ptr<platform::Sprite> pauseButton;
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
  void showScore();
  void showTime();
  void centreTouched(const platform::TouchEvent& e);
  void clearLevel(Tile& last);
  void queueLevelAchievements();
  void comboText(int k);
  void announce(const std::string& text);
  bool powerupTest(Tile& tile, bool& takenThisTick);
  void endSlowDown();
  void frameEvents();
  void restartColorTimer(int period);
  void unlock(const std::string& shortId);
  Rgb colour(int index) const;

  App& app_;
  platform::Platform& p_;
  Palette palette_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::unique_ptr<Board> board_;
  ClassicState s_;
  Screen ui_;
  bool afterClearedLevel_ = false;
  double wobble_ = 0;
  double lastCorrectTap_ = 0;
  int frameListener_ = 0;

  platform::Timer colorTimer_, secondTimer_, slowEndTimer_, doubleEndTimer_, timerStart_, comboTimer_,
      gameOverLockTimer_;
  std::vector<std::shared_ptr<platform::Text>> comboTexts_;
};

}  // namespace hexlume
