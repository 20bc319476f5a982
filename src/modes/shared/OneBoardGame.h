#pragma once
// What Classic and Arcade share as scenes: one board in the middle of the screen, the target
// display above it, the colour beat, the pause and share menus over the game, and the answer
// to the pause menu. Each mode adds its own rules: the clock and levels of Classic, the hearts
// and the endless level of Arcade.
#include <memory>
#include <vector>

#include "modes/shared/Board.h"
#include "modes/shared/MenuWatch.h"
#include "modes/shared/PausableGame.h"
#include "modes/shared/PausableTimers.h"
#include "panels/PaletteChooser.h"
#include "panels/PauseMenu.h"
#include "panels/ShareMenu.h"
#include "platform/Lifetime.h"
#include "platform/Scene.h"
#include "records/Highscores.h"
#include "platform/RandomNumbers.h"
#include "records/PlayerRecords.h"
#include "replay/ReplayRecorder.h"
#include "services/Leaderboards.h"
#include "services/SoundPlayer.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "state/Settings.h"
#include "ui/Colour.h"

namespace hexlume {

using Palette = std::vector<Rgb>;

// What Classic and Arcade use of the rest of the game.
struct OneBoardServices {
  platform::Platform& platform;
  SoundPlayer& sound;
  Leaderboards& leaderboards;
  Highscores& highscores;
  PauseMenu& pauseMenu;
  ShareMenu& shareMenu;
  PaletteChooser& palette;
  const DeviceLayout& device;
  const Settings& settings;
  GameFlags& flags;
  PlayerRecords& records;
  platform::RandomNumbers& playRandom;
  ReplayRecorder& replays;
};

// What both modes keep of a game in play.
struct OneBoardState {
  long long score = 0;
  int targetColour = 1;
  int pointsMultiplier = 1;
  int combo = 0;  // taps of the combo that is open
  int hits = 0;
  int misses = 0;
  int difficulty = 3;
  bool boardActive = false;
  bool gameOver = false;
  bool levelStartLock = false;
  bool paused = false;
  bool gameOverLock = false;
  int finishedPlace = 0;  // the place the game took in its table when it ended; 0 before
  long long pointsCountingIn = 0;  // scored, not yet added to the score on screen
};

// The screen elements both modes show, hide and move as the game goes.
struct OneBoardScreen {
  std::shared_ptr<platform::Text> scoreText, hintText, gameOverText, rankText, bestText, bestLabel;
  std::shared_ptr<platform::Image> doublePointsSign, pauseZone, centreZone, shareZone;
  std::shared_ptr<platform::Sprite> pauseButton, shareButton;
  std::shared_ptr<platform::Group> targetDisplay;
  std::shared_ptr<platform::Image> targetCube, targetOutline;
  std::vector<std::shared_ptr<platform::Image>> ghostCubes;
  std::shared_ptr<platform::Rect> levelFrame;
  std::shared_ptr<platform::Image> slowOverlay1, slowOverlay2;
};

class OneBoardGame : public platform::Scene, public PausableGame {
 public:
  Board& board() { return *board_; }
  const Palette& palette() const { return palette_; }
  // How long after a correct tap another one still joins its combo.
  double comboWindow() const;
  // The palette's colour of that index, white for one it does not have.
  Rgb colour(int index) const;

  bool backPressed() override;
  bool backReachesSceneFirst() const override { return true; }
  // A new target colour, never the last one, is announced on the target display.
  void showNewColour();
  void startTimers();
  void pauseTimers();
  void unpauseTimers();
  void cancelTimers();
  void unpauseGame();

  virtual void startNewGame() = 0;
  virtual void changeColour() = 0;
  virtual void tickSecond() = 0;
  virtual void tileTapped(Tile& tile, const platform::TouchEvent& e) = 0;
  virtual void exitToMenu() = 0;
  // The board goes, and with it the board-active flag and the combo texts.
  virtual void removeAllBlocks(double ms) = 0;

 protected:
  OneBoardGame(const OneBoardServices& services, Palette palette);

  virtual OneBoardState& play() = 0;
  virtual OneBoardScreen& parts() = 0;
  virtual double beatInterval() const = 0;
  // The record key of the mode's highscore table.
  virtual const char* tableKey() const = 0;
  virtual void continueAfterGameOver() = 0;
  virtual int levelReached() const = 0;
  virtual void sharePressed() = 0;

  // Beside the score: the game-over rank, best score and share button; and the name entry.
  void buildGameOverScreen(bool scaleForPhone);
  // The pause menu opens over the game, unless play is starting or a menu is open already.
  void openPauseMenu();
  // Play is starting, or the pause or share menu is open. Paused under a pause menu that is
  // sliding away, the game may pause again.
  bool pauseRefused();
  // Double points: for five seconds every correct tap counts twice, and the sign says so.
  void startDoublePoints();
  // Points of a tap under double points join the score step by step, 100 ms apart, each with
  // its sound.
  void countPointsIn(int steps, long long pointsPerStep);
  // Points and seconds still counting in stop; with them the points that had not arrived yet.
  void cancelCounts();
  // The score the table keeps is the one the game has made: points still counting in arrive
  // at once, and seconds still counting stop.
  void settleScore();

  // Play starts: the target display makes way, the board builds, and the beat follows.
  void beginPlay();
  void restartColorTimer(double period);
  // The game waits for the menu it opens to close: the notices to hand to that menu.
  ClosingNotices watchMenu();
  void stopWatching();
  // The menu has closed, or slid away since.
  void menuNotice();
  void fadeBoard(double alpha);
  void showScore();
  // Leaving for the main menu, once: what the game opened over itself closes, the beat stops,
  // the board goes, and the game's score enters the table, whatever the state of the game,
  // unless it ended and entered already. False when the game is leaving already.
  bool leaveForMenu();
  // The game has ended: its score enters the table and the file at once, under the player's
  // name; the name entry of the game-over screen renames it until the next game or leaving.
  void enterFinishedGame();
  // A new game: the last one's entry keeps its name.
  void forgetFinishedGame();
  // The game's replay ends with its score's entry at the place it took in the table.
  void endReplay(int place);
  // The scene goes: the pause button, the touch zones and the per-frame listener let go.
  void dropScreenListeners();

  OneBoardServices services_;
  platform::Platform& p_;
  Palette palette_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::unique_ptr<Board> board_;
  MenuWatch menuWatch_;
  GameTimers timers_;
  platform::Timer timerStart_, comboTimer_, gameOverLockTimer_;
  RunningCounts counts_;
  int frameListener_ = 0;
  std::unique_ptr<NamePanel> namePanel_;
  bool leaving_ = false;  // from the decision to leave until the scene is entered again
  bool boardShownAgain_ = false;  // since the menu closed

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
