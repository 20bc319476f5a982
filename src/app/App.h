#pragma once
// The game on one platform: start-up, the shared record, the modules every screen uses, and the
// process-wide handlers. Everything process-wide lives here, nothing in globals.
#include <memory>

#include "records/Highscores.h"
#include "records/PlayerRecords.h"
#include "records/RecordFile.h"
#include "panels/WaitingOverlay.h"
#include "services/Leaderboards.h"
#include "services/SoundPlayer.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "panels/AboutPanel.h"
#include "panels/LeaderboardViewer.h"
#include "panels/HelpPanel.h"
#include "panels/PauseMenu.h"
#include "panels/PaletteChooser.h"
#include "panels/ShareMenu.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "state/Session.h"
#include "state/Settings.h"
#include "platform/RandomNumbers.h"
#include "replay/ReplayRecorder.h"

namespace hexlume {

// Behind everything the game draws; the window shows it from the moment it opens.
inline const platform::Color kBackgroundColour = platform::Color::rgb255(240, 240, 230);

// How the app begins: with the start-up and the main menu, or as the player of a replay, which
// builds no start-up screen and enters the replayed game's scene itself.
enum class AppStart { normal, replay };

class ReplayScreen;

class App {
  // First, so that every module below can reach the platform while it is built.
  platform::Platform& platform_;

 public:
  explicit App(platform::Platform& platform, AppStart start = AppStart::normal);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  platform::Platform& platform() { return platform_; }
  // The shared state, by concern: each module takes the parts it reads.
  Settings settings;
  Session session;
  DeviceLayout device;
  GameFlags flags;
  PlayerRecords records;
  SoundPlayer sound;
  RecordFile files;
  WaitingOverlay waitingOverlay;  // the waiting overlay, above whichever scene is current
  PaletteChooser palette;
  ShareMenu shareMenu;
  PauseMenu pauseMenu;
  HelpPanel help;
  AboutPanel about;
  LeaderboardViewer leaderboardViewer;
  Leaderboards leaderboards;
  Highscores highscores;
  // The game in play draws its random numbers here, never from the platform's generator that
  // menus and sounds also draw from: a new game reseeds it, so its replay draws the same ones.
  platform::RandomNumbers playRandom;
  ReplayRecorder replays;

  // Behind every scene for the whole run; a scene may swap the image (Versus does).
  std::shared_ptr<platform::Rect> backgroundColour;
  std::shared_ptr<platform::Image> menuBackground;
  std::shared_ptr<platform::Image> logo;

  // Reads whether another app's music plays; with it, the game plays no music of its own.
  void checkAudioSession();
  // Another copy of the game owns the documents folder: this one only says so and ends (exit
  // status 1), its records untouched.
  bool isSecondCopy() const { return secondCopy_; }
  // "game19.dat" into AppState.game, created with the defaults when there is none.
  void loadGameRecord();
  // Plays the replay in this app: its settings, then its mode's scene entered in the step of
  // the next frame in which the recorded game started. The app must have begun as a replay's.
  void playReplay(const Replay& replay);

 private:
  // The tests of watching a replay reach its screen here.
  friend struct ReplayScreenProbe;

  void buildSounds();
  void buildBackground();
  void onSystemEvent(platform::SystemEvent event);
  bool keyPressed(platform::Key key);
  bool closeModeList();
  bool pauseKeyPressed();
  bool pauseCurrentGame();
  void loginAnswered(bool loggedIn);
  void registerScenes();
  void refuseSecondCopy();

  bool secondCopy_ = false;
  std::unique_ptr<ReplayScreen> replayScreen_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
