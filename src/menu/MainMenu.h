#pragma once
// The hub: the title sequence of coloured cubes, "P L A Y" with the mode list under its flower
// of cubes, the scores and options overlays, and the quit dialog.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "panels/AboutPanel.h"
#include "panels/HelpPanel.h"
#include "panels/PaletteChooser.h"
#include "panels/PauseMenu.h"
#include "panels/ShareMenu.h"
#include "panels/WaitingOverlay.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/Scene.h"
#include "records/PlayerRecords.h"
#include "records/RecordFile.h"
#include "services/SoundPlayer.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "state/Session.h"

namespace hexlume {

// What "game19.dat" holds on a first start, and what a loaded file lacks is filled in from.
Record defaultGameRecord();

// What the main menu uses of the rest of the game: it loads the records and readies the panels
// on its first load, while the logo still shows.
struct MainMenuServices {
  platform::Platform& platform;
  SoundPlayer& sound;
  RecordFile& files;
  PlayerRecords& records;
  WaitingOverlay& waitingOverlay;
  PaletteChooser& palette;
  ShareMenu& shareMenu;
  PauseMenu& pauseMenu;
  HelpPanel& help;
  AboutPanel& about;
  const DeviceLayout& device;
  const Session& session;
  GameFlags& flags;
  std::function<void()> loadGameRecord;  // "game19.dat" into the records
};

class MainMenu : public platform::Scene {
 public:
  explicit MainMenu(const MainMenuServices& services);
  void create() override;
  void didEnter() override;
  void willExit() override;
  bool backPressed() override;
  void overlayClosed(const platform::Scene& overlay) override;

  // The menu's own state as dumps show it, for scripts and bots: menuReady (the buttons answer),
  // modeListOpen, flowerReady (the mode list's words have faded in) and menuLocked.
  DumpedState dumpedState() const override;
  // The desktop's Escape on an open mode list closes it, as a second press of "P L A Y" does;
  // false when no list is open.
  bool closeOpenModeList();

 private:
  struct Block {
    std::shared_ptr<platform::Image> image;
    int row = -1, column = -1;  // -1 for the small scattered blocks
    double hue = 0;
  };
  void firstLoad();
  void buildTitle();
  void buildButtons();
  void revealMenu();
  std::shared_ptr<platform::Image> cube(double x, double y, double hue, platform::BlendMode blend);
  void scatter(double x, double y, double hue, std::vector<Block>& into);
  void showFlower();
  void hideFlower();
  void playPressed();
  void closeModeList();
  void modePressed(const std::string& scene);
  void sidePressed(bool scores);
  void moveMenu(platform::TweenProps to, double ms, bool unlockAtEnd);
  std::shared_ptr<platform::Text> label(const std::string& text, double x, double y, double size, const std::string& name);
  std::shared_ptr<platform::Image> hitZone(double x, double y, double w, double h, const std::string& name);
  double restX() const;
  double restY() const;
  double restScale() const;
  double openX() const;
  double openY() const;
  double openScale() const;

  MainMenuServices services_;
  platform::Platform& p_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> menu_;
  std::shared_ptr<platform::Image> lettering_;
  std::shared_ptr<platform::Text> play_, scores_, options_;
  std::array<std::shared_ptr<platform::Text>, 3> modes_;
  std::array<std::shared_ptr<platform::Image>, 3> modeZones_;
  std::vector<Block> title_;
  std::vector<std::shared_ptr<platform::Image>> flower_;
  std::vector<Block> flowerExtras_;
  double flowerBaseHue_ = 0;
  bool menuReady_ = false, listOpen_ = false, flowerReady_ = false, locked_ = false;
  bool active_ = false;  // the touch handlers act only while the scene is shown

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
