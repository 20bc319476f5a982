#pragma once
// The scores overlay above the main menu: the six best places of the Classic and the Arcade
// tables, the player name on a button that opens the name entry, a button to the game
// service's leaderboards and "B A C K", which slides it away. It tells the menu that it closed
// by clearing GameFlags.overlayIsActive. A place whose game was kept has a watch control beside
// its score that plays that game again.
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/Scene.h"
#include "records/Highscores.h"
#include "records/PlayerRecords.h"
#include "replay/ReplayArchive.h"
#include "services/Leaderboards.h"
#include "services/SoundPlayer.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"

namespace hexlume {

// What the scores overlay uses of the rest of the game.
struct ScoresServices {
  platform::Platform& platform;
  SoundPlayer& sound;
  Highscores& highscores;
  Leaderboards& leaderboards;
  const DeviceLayout& device;
  const PlayerRecords& records;
  GameFlags& flags;
  ReplayArchive& replays;
  // Plays a kept replay in the window; the overlay is there again when it ends.
  std::function<void(const std::filesystem::path&)> watchReplay;
};

class ScoresOverlay : public platform::Scene {
 public:
  explicit ScoresOverlay(const ScoresServices& services);
  // Built afresh on every showing, so the tables are those of the moment it opens.
  void willEnter() override;
  void didEnter() override;
  void didExit() override;
  // The back action closes the scores; the leaderboard viewer and the name entry, when open,
  // lie in front and take it first.
  bool backPressed() override;

  bool closing() const { return closing_; }

 private:
  void build();
  void buildButtons();
  void buildWatchControls(const platform::Group& table, const char* key, double x, const std::string& name);
  void backTouched(const platform::TouchEvent& event);
  void close();
  void refreshName();
  void stopRefresh();

  ScoresServices services_;
  platform::Platform& p_;
  // Everything the overlay shows; gone once it has left the screen.
  std::shared_ptr<platform::Group> content_;
  std::shared_ptr<platform::Text> backText_;
  std::shared_ptr<platform::Text> nameText_;
  bool closing_ = false;
  int refresh_ = 0;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
