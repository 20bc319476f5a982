#pragma once
// Classic mode, the scene "game": a race against a 30-second clock across levels of 16 tiles,
// from the first level through game over, with pausing, sharing and the highscore table.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modes/shared/OneBoardGame.h"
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

// The state of a game in play.
struct ClassicState : OneBoardState {
  int timeCounter = 30;
  int levelNumber = 0;
  int collected = 0;
  int interval = 1200;
  int levelSeconds = 0;
  bool slowDown = false;
  double musicPitch = 1;
  int tilesCollectedInGame = 0;
  int perfectStreak = 0;
  int lastAccuracy = 0;
};

class ClassicGame : public OneBoardGame {
 public:
  explicit ClassicGame(const OneBoardServices& services);

  void create() override;
  void willEnter() override;
  void didEnter() override;
  void willExit() override;

  ClassicState& state() { return s_; }

  void startNewGame() override;
  void prepareLevel();
  void startLevel();
  void changeColour() override;
  void tickSecond() override;
  // The board goes, and with it the board-active flag and the combo texts.
  void removeAllBlocks(double ms = 500) override;
  void tileTapped(Tile& tile, const platform::TouchEvent& e) override;
  void closeCombo();
  void startPowerup(int kind, int tileNumber);
  // The clock ran out (or a wrong tap emptied it).
  void gameIsOver();
  void showFinalScore();
  void reportFinalScore(long long score, int level);
  // Opens the pause menu, unless a level is starting or the game is paused already.
  void pauseClassic();
  void pauseForSuspend() override { pauseClassic(); }
  void pauseGame();
  void exitToMenu() override;
  // A pending start of the level's timers (cancelled when leaving).
  platform::Timer& timerStart() { return timerStart_; }

  // Screen elements, shown, hidden and moved by the game as it goes.
  struct Screen : OneBoardScreen {
    std::shared_ptr<platform::Text> timeText, levelText, gameOverLevelText;
    std::shared_ptr<platform::Image> clockIcon;
  };
  Screen& screen() { return ui_; }

 private:
  void buildScreen();
  OneBoardState& play() override { return s_; }
  OneBoardScreen& parts() override { return ui_; }
  double beatInterval() const override { return s_.interval; }
  const char* tableKey() const override { return "highscores"; }
  void continueAfterGameOver() override;
  int levelReached() const override { return s_.levelNumber; }
  void sharePressed() override;
  std::string editionWord() const;
  void buildTargetDisplay();
  void showTime();
  void centreTouched(const platform::TouchEvent& e);
  void clearLevel(Tile& last);
  void queueLevelAchievements();
  void comboText(int k);
  void announce(const std::string& text);
  bool powerupTest(Tile& tile, bool& takenThisTick);
  void endSlowDown();
  void onFrame();
  void unlock(const std::string& shortId);

  std::shared_ptr<ColourMarks> marks_;  // on the tiles and the target cube
  ClassicState s_;
  Screen ui_;
  bool afterClearedLevel_ = false;
  double wobble_ = 0;
  double lastCorrectTap_ = 0;
  int gameNumber_ = 0;  // counts games, so that a late game-over step knows its own

  std::vector<std::shared_ptr<platform::Text>> comboTexts_;

};

}  // namespace hexlume
