#pragma once
// Versus mode, the scene "mpGame": two players on one device lying between them, each with a
// board in their half of the screen. Both boards change colour on one beat towards one target
// colour; collecting a tile blocks the opponent's mirror tile, a catapult sends one of the
// opponent's collected tiles back. Three level wins take the match.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "modes/shared/Board.h"
#include "modes/shared/MenuWatch.h"
#include "modes/shared/PausableGame.h"
#include "panels/PauseMenu.h"
#include "platform/RandomNumbers.h"
#include "replay/ReplayRecorder.h"
#include "panels/WaitingOverlay.h"
#include "services/SoundPlayer.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "state/Settings.h"
#include "ui/Colour.h"
#include "platform/Lifetime.h"
#include "platform/Scene.h"

namespace hexlume {

// The shared record of a match; index 1 is the left player, 2 the right one (0 unused).
struct VersusState {
  int targetColour = 0;  // the target colour, 1..5; 0 before the first level after launch
  std::array<int, 3> collected{};
  std::array<int, 3> wins{};
  int tilesToWin = 16;
  bool boardActive = false;
  bool paused = false;
  bool matchOver = false;
  bool levelStartLock = false;
  std::array<bool, 3> ready{};
  bool restartLock = false;
};

// What Versus uses of the rest of the game. The background is the app's: the match shows its
// own image behind the boards.
struct VersusServices {
  platform::Platform& platform;
  SoundPlayer& sound;
  PauseMenu& pauseMenu;
  WaitingOverlay& waitingOverlay;
  const DeviceLayout& device;
  const Settings& settings;
  GameFlags& flags;
  std::shared_ptr<platform::Rect>& backgroundColour;
  std::shared_ptr<platform::Image>& menuBackground;
  platform::RandomNumbers& playRandom;
  ReplayRecorder& replays;
};

class VersusGame : public platform::Scene, public PausableGame {
 public:
  static constexpr int kPaletteSize = 5;
  // The Versus colours; the palette chooser does not reach this mode.
  static const std::array<Rgb, kPaletteSize> kPalette;

  explicit VersusGame(const VersusServices& services);

  void create() override;
  void willEnter() override;
  void didEnter() override;
  void willExit() override;
  bool backPressed() override;
  bool backReachesSceneFirst() const override { return true; }

  VersusState& state() { return s_; }
  Board& board(int player) { return *players_[player].board; }

  // Boards, beat and catapults.
  void buildBoard(int player);
  void startTimers();
  void pauseTimers();
  void unpauseTimers();
  void cancelTimers();
  void changeColour();
  void removeAllBlocks(bool keepBackground = false);
  void hideBoards();
  void showBoards();
  void tileTapped(int player, Tile& tile, const platform::TouchEvent& e);
  void firePowerup(int player, int tileNumber);

  // The match around them.
  void startNewGame();
  void newLevel();
  void showNewColour();
  void startLevel();
  void checkMatchOver(int winner);
  void gameIsOver();
  void pauseGame(const platform::TouchEvent& e);
  // Opens the pause menu turned to the side's player; refused while a level starts or when
  // paused already.
  void pauseMulti(int side = 1);
  void pauseForSuspend() override { pauseMulti(); }
  void unpauseGame();
  // The pause menu has closed, or slid away since.
  void menuNotice();
  void exitToMenu();

  // What a player reads and touches, all in their own half and turned towards them.
  struct Player {
    std::unique_ptr<Board> board;
    std::shared_ptr<platform::Group> group;
    std::shared_ptr<platform::Image> targetHex, startZone, pauseZone;
    std::shared_ptr<platform::Text> readyLabel, prompt;
    std::shared_ptr<platform::Group> winRow;
    std::array<std::shared_ptr<platform::Sprite>, 3> winMarks;
    std::shared_ptr<platform::Sprite> pauseButton;
    std::shared_ptr<platform::Group> result;
  };
  Player& player(int p) { return players_[p]; }

  struct BlockOverlay {
    std::shared_ptr<platform::Image> object;
    int tileNumber = 0;
    int steps = 2;
  };
  struct CatapultIcon {
    std::shared_ptr<platform::Image> object;
    int tileNumber = 0;
    int fromPlayer = 1;  // the board it lies on
  };

 private:
  // The tests read the catapult icons on the boards here.
  friend struct VersusGameProbe;

  void buildScreen();
  void buildPlayer(int p);
  void buildVSBackground();
  void swapBackground(const std::string& file);
  void setPrompts(const std::string& text);
  void readyTouched(int p);
  void matchEnd(int winner);
  // What the match came to: the winner (0: none yet) and the levels won so far.
  GameResult matchResult(int winner) const;
  void restartTouched();
  void celebrate(int winner);
  void removeCelebration();
  void winMarkAnimation(int p, platform::Point at);
  void winMarkStep(const std::shared_ptr<platform::Sprite>& mark, int step, double scale);
  void showResults(int winner);
  void setPauseButtons(const std::string& sequence, bool shown);
  void placeBlockOverlay(int p, const Tile& tile);
  void advanceBlockOverlays(int tileNumber);
  void placeCatapult(int p, Tile& tile);
  void removeCatapult(int p, int tileNumber);
  void expireCatapults();
  void attackFlash(platform::Point from, platform::Point to);
  void fadeBoards(double alpha);
  int drawColour(int avoid);
  platform::Point onScene(const platform::DisplayObject& o) const;
  // How far what belongs to player p is turned to face him: a quarter turn towards his end of
  // a device lying between the players, none on a monitor they sit side by side before.
  double facing(int p) const;
  // The middle of player p's half of the visible area.
  double halfCentre(int p) const;
  // The player groups' scale on a monitor: the board as wide as a half allows.
  double uprightScale() const;
  void tintTile(Tile& tile, const Rgb& c);
  Rgb colour(int index) const;

  VersusServices services_;
  platform::Platform& p_;
  const bool sideBySide_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  VersusState s_;
  std::array<Player, 3> players_;
  std::vector<std::shared_ptr<platform::Image>> vsBackground_;
  std::shared_ptr<platform::Rect> divider_;
  std::shared_ptr<platform::Group> celebration_;
  std::vector<BlockOverlay> blocks_;
  std::vector<CatapultIcon> catapults_;
  std::vector<std::shared_ptr<platform::Sprite>> flying_;
  platform::Timer colorTimer_, buildTimer_, restartLockTimer_;
  MenuWatch menuWatch_;
  bool boardsShownAgain_ = false;  // since the pause menu closed
  std::shared_ptr<ColourMarks> marks_;  // on both boards' tiles, the target hexagons and flying tiles
  int marksListener_ = 0;
  int round_ = 0;  // counts readies, so that a stale ready completion starts nothing
  bool leaving_ = false;
  // A pause asked for by a key while the round's start is locked: opened once the lock lifts.
  int pauseAskedBy_ = 0;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
