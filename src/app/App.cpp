/*
 * Builds the game's shared services on one platform and steers it from start to exit. The
 * constructor describes the device, draws the background, loads sounds, registers the scenes and
 * then either schedules the main menu or leaves the first scene to playReplay. Scenes are made by
 * registered builders that hand them the App's own settings, records, sound and menus, so a change
 * made in one place is seen by whoever shares that object. Keys and system events arrive through
 * listeners set in the constructor and are passed to the replay screen, the pause menu or the
 * current game.
 */
#include "app/App.h"

#include <iostream>

#include "modes/arcade/ArcadeGame.h"
#include "modes/shared/PausableGame.h"
#include "state/SceneNames.h"
#include "state/DeviceClass.h"
#include "modes/classic/ClassicGame.h"
#include "menu/MainMenu.h"
#include "modes/versus/VersusGame.h"
#include "menu/ScoresOverlay.h"
#include "menu/SettingsOverlay.h"
#include "app/ReplayScreen.h"
#include "sprites/Sprites.h"
#include "ui/Utilities.h"

namespace hexlume {

// The callbacks given to leaderboardViewer and leaderboards reach replayScreen_ and
// leaderboardViewer through this only when they are called, so they must not run before
// construction is over.
App::App(platform::Platform& platform, AppStart start)
    : platform_(platform),
      sound(platform, settings),
      files(platform.documentsDir()),
      waitingOverlay(platform, sprites::loadSheet(platform)),
      palette(platform, settings, records, sound, files),
      shareMenu(platform, device, flags),
      pauseMenu(platform, device, settings, flags, sound),
      help(platform, device, sound),
      about(platform, device, sound),
      leaderboardViewer(platform, device, sound,
                        [this](const std::string& replayFile) { replayScreen_->watchFetched(replayFile); }),
      leaderboards(session, device, records, platform, files,
                   [this](std::function<void()> onClosed) { leaderboardViewer.show(std::move(onClosed)); }),
      highscores(device, records, platform, files),
      replays(platform, settings, palette, highscores, files, playRandom),
      replayScreen_(std::make_unique<ReplayScreen>(platform)) {
  // With visible edges at -100 and 1124 the slide distance is 100 + 1124 = 1224, the whole visible
  // width.
  const platform::ScreenMetrics& screen = platform_.screen();
  // Wide screens: the horizontal slides move scenes by the whole visible width.
  platform_.scenes().setSlideDistance(std::abs(screen.minVisibleX) + screen.maxVisibleX);

  // The device must be described before buildSounds, which picks its sound family by deviceClass.
  ClassifiedDevice classified = classifyDevice(platform_);
  device.deviceClass = classified.deviceClass;
  device.aspectWidth = classified.aspectWidth;
  device.aspectHeight = classified.aspectHeight;
  device.model = classified.model;
  device.monitor = platform::standsBeforeItsPlayers(platform_.device());
  session.playerAlias = "PLAYER";
  if (const auto& switches = platform_.rememberedSoundSwitches()) {
    settings.musicOn = switches->musicOn;
    settings.soundOn = switches->soundOn;
  }
  buildBackground();  // first: the start-up's first frame waits for its image
  // A second copy leaves before sounds, scenes and listeners are set up: it has a background and
  // an alert, but no scene to go to and no key or system event to answer.
  if (files.anotherCopyOwnsFolder()) {
    refuseSecondCopy();
    return;
  }
  buildSounds();
  settings.difficulty = 3;
  registerScenes();
  platform_.addSystemListener(life_([this](platform::SystemEvent e) { onSystemEvent(e); }));
  platform_.setKeyListener(life_([this](platform::Key key) { return keyPressed(key); }));
  // A replay start schedules no main menu, which would otherwise replace the replayed game's
  // scene; playReplay chooses the scene instead.
  if (start == AppStart::replay) {
    logo->isVisible = false;
    return;
  }

  // The scene change and the logo's transition begin together at 2000. The logo waits 1500 more
  // and fades for 300, so it is hidden at 3800, well after the menu has been asked for.
  platform_.timer().schedule(2000, life_([this] {
    platform_.transition().to(logo, {.alpha = 0.0}, {.time = 300, .delay = 1500, .easing = platform::Easing::outExpo,
                                                     .onComplete = life_([this] {
                                                       sound.play("menuChange");
                                                       logo->isVisible = false;
                                                     })});
    platform_.scenes().gotoScene(scenes::kMainMenu, platform::SceneEffect::fade);
  }));
}

// Defined where ReplayScreen.h is included, since unique_ptr needs the complete type to delete the
// screen.
App::~App() = default;

// The file is created from the defaults first, so that load has one to read. Fields that an
// existing file lacks are then filled from the same defaults, and the stored names are cut last.
// Both the main menu, through its callback, and playReplay come here.
void App::loadGameRecord() {
  records.gameFileName = "game19.dat";
  Record defaults = defaultGameRecord();
  files.createIfMissing(records.gameFileName, defaults);
  records.game = files.load(records.gameFileName);
  fillMissing(records.game, defaults);
  cutStoredNames(records.game);
}

// Puts the recorded palette, settings and player name in place before the game scene is asked for,
// so that the scene starts under the conditions of the recording.
void App::playReplay(const Replay& replay) {
  palette.playWith(replay.palette);
  settings.shapeMarks = replay.shapeMarks;
  settings.difficulty = replay.difficulty;
  settings.musicOn = replay.musicOn;
  settings.soundOn = replay.soundOn;
  shareMenu.build();
  // Loading replaces records.game as a whole, so the replay's player name has to be written after
  // it.
  loadGameRecord();
  records.game["playerName"][0] = replay.playerName;
  replays.playBack(replay);
  // The scene name is copied into the callback, which runs at a later frame, when the replay
  // reference may no longer be valid.
  const std::string scene = sceneOfMode(replay.mode);
  platform_.atNextFrame(replay.startPhase, life_([this, scene] { platform_.scenes().gotoScene(scene); }));
}

// Two copies on one folder would each write their own picture of the records over the other's:
// the second one plays nothing and ends. Ending is better than playing without saving, where a
// score the player has seen would be lost.
void App::refuseSecondCopy() {
  secondCopy_ = true;
  std::cerr << "hexlume: another copy of the game keeps its records in " << files.folder()
            << "; this copy ends without touching them" << std::endl;
  // The exit is requested only once the alert is answered, so the player can read it; which button
  // was pressed makes no difference.
  platform_.native().showAlert("Hexlume is already running",
                               "Another copy of the game keeps its records in " + files.folder().string() +
                                   ". This copy ends without touching them.",
                               {"OK"}, life_([this](int) { platform_.requestExit(); }));
}

// A replay being watched gets every key first. Otherwise the scene decides: Escape in the arcade
// game pauses or continues, while on the main menu it closes an open mode list or else goes back.
// P outside a game returns false without trying to pause.
bool App::keyPressed(platform::Key key) {
  using platform::Key;
  if (replayScreen_->watching()) return replayScreen_->keyPressed(key);
  const std::string& name = platform_.scenes().currentName();
  const bool inGame = name == scenes::kClassic || name == scenes::kArcade || name == scenes::kVersus;
  switch (key) {
    case Key::back: return platform_.goBack();
    // The desktop's Escape is the back action everywhere but in a game, where it is the pause
    // key as P is.
    case Key::escape: return inGame ? pauseKeyPressed() : closeModeList() || platform_.goBack();
    case Key::pause: return inGame && pauseKeyPressed();
    default: return false;
  }
}

// Escape first closes the main menu's open mode list; the phone's back key asks to quit at once.
bool App::closeModeList() {
  // With an overlay open the menu counts as absent, so Escape falls through to goBack and leaves
  // the list behind the overlay alone. Another current scene makes the cast null, with the same
  // result.
  platform::SceneManager& sceneManager = platform_.scenes();
  auto* menu = sceneManager.overlay() ? nullptr : dynamic_cast<MainMenu*>(sceneManager.current());
  return menu && menu->closeOpenModeList();
}

// What lies in front of the game (the share menu, the name entry) takes the key as its back
// action first; the pause menu answers it by continuing, and else the game pauses.
bool App::pauseKeyPressed() { return platform_.goBackInFront() || pauseMenu.pressContinue() || pauseCurrentGame(); }

// Returns true even when the current scene cannot be paused, so within a game pauseKeyPressed
// always reports the key as taken.
bool App::pauseCurrentGame() {
  if (auto* game = dynamic_cast<PausableGame*>(platform_.scenes().current())) game->pauseForSuspend();
  return true;
}

// Turns the device's sound family into loaded sounds under their keys. The music file names are
// kept in device as well, where the scenes that are given it can find them.
void App::buildSounds() {
  SoundFamily family = soundFamilyFor(device.deviceClass);
  SoundCatalogue catalogue;
  for (const auto& [key, file] : family.files)
    catalogue[key] = platform_.audio().loadSound(platform_.resources().pathOf(file));
  device.gameMusicFile = family.musicFile;
  device.menuMusicFile = family.menuMusicFile;
  sound.setCatalogue(std::move(catalogue));
  sound.loadMusic(device.gameMusicFile, device.menuMusicFile);
}

void App::buildBackground() {
  const platform::ScreenMetrics& s = platform_.screen();
  platform::Display& d = platform_.display();
  auto* back = platform_.backLayer().get();
  // With both anchors at 0 the rectangle is placed by its corner, so it starts at the visible
  // minimum and spans the visible width and height.
  backgroundColour = d.newRect(back, s.minVisibleX, s.minVisibleY, s.visibleWidth(), s.visibleHeight());
  backgroundColour->anchorX = backgroundColour->anchorY = 0;
  backgroundColour->fill = kBackgroundColour;
  backgroundColour->name = "bgColor";
  menuBackground = d.newImageRect(back, "img/bg.jpg", 1364, 768);
  coverVisibleArea(*menuBackground, s, 1364, 768);
  menuBackground->name = "mmScreen";
  // The order of these two calls matters: the colour is sent back last and so ends up beneath the
  // picture. Swapped, it would cover it.
  menuBackground->toBack();
  backgroundColour->toBack();
  // The logo lies in front of the scenes: it stays over the first moments of the main menu.
  logo = d.newImageRect(platform_.topLayer().get(), "img/korvaniType.png", 450, 140);
  logo->x = 512;
  logo->y = 384 + 20;
  // At 0.8 the 450 by 140 logo is drawn 360 by 112.
  logo->xScale = logo->yScale = 0.8;
  logo->name = "logo";
}

// Registers builders, not scenes: each service bundle is put together when its builder runs, so it
// takes the App's members as they are then.
void App::registerScenes() {
  using platform::SceneEffect;
  auto& sceneManager = platform_.scenes();
  sceneManager.registerScene(scenes::kMainMenu, life_([this] {
    return std::make_unique<MainMenu>(MainMenuServices{platform_, sound, files, records, waitingOverlay, palette, shareMenu,
                                                       pauseMenu, help, about, device, session, flags,
                                                       [this] { loadGameRecord(); }});
  }));
  // The classic and arcade games take the same services. Their builders copy this lambda, because
  // the local one is gone when registerScenes returns.
  auto oneBoard = [this] {
    return OneBoardServices{platform_, sound,    leaderboards, highscores, pauseMenu,  shareMenu, palette,
                            device,    settings, flags,        records,    playRandom, replays};
  };
  sceneManager.registerScene(scenes::kClassic, life_([oneBoard] { return std::make_unique<ClassicGame>(oneBoard()); }));
  sceneManager.registerScene(scenes::kArcade, life_([oneBoard] { return std::make_unique<ArcadeGame>(oneBoard()); }));
  // Versus also gets the two background objects, which buildBackground must have made by the time
  // this builder runs.
  sceneManager.registerScene(scenes::kVersus, life_([this] {
    return std::make_unique<VersusGame>(VersusServices{platform_, sound, pauseMenu, waitingOverlay, device, settings, flags,
                                                       backgroundColour, menuBackground, playRandom, replays});
  }));
  sceneManager.registerScene(scenes::kScoresOverlay, life_([this] {
    return std::make_unique<ScoresOverlay>(ScoresServices{
        platform_, sound, highscores, leaderboards, device, records, flags, replays.archive(),
        [this](const std::filesystem::path& file) { replayScreen_->watch(file); }});
  }));
  sceneManager.registerScene(scenes::kSettingsOverlay, life_([this] {
    return std::make_unique<SettingsOverlay>(SettingsServices{platform_, sound, palette, help, about, settings, device, flags});
  }));
}

void App::checkAudioSession() {
  if (platform_.audio().otherAudioIsPlaying()) {
    settings.otherAudioPlaying = true;
    std::cout << "Audio == ipodMode" << std::endl;
  } else {
    settings.otherAudioPlaying = false;
    std::cout << "Audio != ipodMode" << std::endl;
  }
}

// The leaderboards hear of a failed login too, hence the call before the early return. The alias
// stays "PLAYER" until the player request is answered, which happens only after a successful
// login.
void App::loginAnswered(bool loggedIn) {
  std::cout << "Gamecenter callback" << std::endl;
  session.loggedIn = loggedIn;
  leaderboards.loginAnswered(loggedIn);
  if (!loggedIn) return;
  platform_.gameService().requestLocalPlayer(life_([this](const platform::LocalPlayer& player) {
    session.playerAlias = player.alias;
    std::cout << "----------------------------------------\n"
              << "Player ID: " << player.playerId << "\n"
              << "Player alias: " << player.alias << "\n"
              << "----------------------------------------" << std::endl;
  }));
}

void App::onSystemEvent(platform::SystemEvent event) {
  using platform::SystemEvent;
  switch (event) {
    case SystemEvent::applicationStart:
      // On Android the game service is not started from here, so no login answer comes by this
      // way.
      if (device.deviceClass != DeviceClass::Android) platform_.gameService().init(life_([this](bool in) { loginAnswered(in); }));
      checkAudioSession();
      session.appIsSuspended = false;
      break;
    case SystemEvent::applicationSuspend: {
      platform_.audio().pause();
      session.appIsSuspended = true;
      replayScreen_->pause();
      const std::string& scene = platform_.scenes().currentName();
      // The cast finds a game to pause only if the current scene is one; on the main menu it is
      // null and nothing more happens.
      if (auto* game = dynamic_cast<PausableGame*>(platform_.scenes().current())) {
        std::cout << (scene == scenes::kClassic  ? "PAUSE CLASSIC GAME!"
                      : scene == scenes::kArcade ? "PAUSE ARCADE GAME!"
                                                 : "PAUSE VERSUS GAME!")
                  << std::endl;
        game->pauseForSuspend();
      }
      break;
    }
    case SystemEvent::applicationResume:
      // No callback is passed on resume, so this call does not run loginAnswered again and the
      // session keeps its login state and alias.
      if (device.deviceClass != DeviceClass::Android) platform_.gameService().init(nullptr);
      session.appIsSuspended = false;
      platform_.audio().resume();
      break;
    case SystemEvent::applicationExit:
      break;
  }
}

}  // namespace hexlume
