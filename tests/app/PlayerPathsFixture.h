#pragma once
// What a player checks after an awkward moment: the main menu looks and answers as it always
// does, nothing is left over it, and the tables hold what they should.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/PlayedGame.h"
#include "menu/MainMenu.h"
#include "platform/NativeUI.h"
#include "common/SceneState.h"

namespace paths {

// Panels that lie above the scenes; none of them may stay over the main menu.
inline const char* const kPanels[] = {"pauseMenu", "shareMenu", "nameEntry", "helpPanel",
                                      "aboutPanel", "palettePanel", "preloader"};

inline std::string shotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

// Both tables held by ten places of 0: every score recorded then takes a place of its own, so a
// game recorded twice shows twice.
inline void zeroTables(PlayedGame& g) {
  hexlume::RecordList zeros;
  for (int place = 0; place < 10; ++place) zeros.insert(zeros.end(), {"EMPTY", "0"});
  g.game->records.game["highscores"] = g.game->records.game["highscores2"] = zeros;
}

// Places the player holds in a table: the default table has only "EMPTY" names.
inline int playerPlaces(const hexlume::RecordList& table) {
  int n = 0;
  for (std::size_t i = 0; i < table.size(); i += 2) n += table[i].text() == "PLAYER";
  return n;
}

// The main menu as a player finds it after a visit: shown alone, its buttons in their place,
// nothing left over it; a picture of it goes under build/screenshots/. Ends with a touch on
// "P L A Y", which must open the list of modes.
inline void expectNormalMainMenu(PlayedGame& g, const std::string& shot) {
  auto& sceneManager = g.p().scenes();
  EXPECT_EQ(sceneManager.currentName(), "mainmenu");
  EXPECT_EQ(sceneManager.overlayName(), "");
  EXPECT_FALSE(g.p().native().alertOpen());
  for (const char* panel : kPanels) EXPECT_FALSE(g.shown(panel)) << panel << " is left over the menu";
  EXPECT_DOUBLE_EQ(g.app.find("menuGroup")->x, g.game->device.isPhoneClass() ? -205 : 0) << "the buttons are off their place";
  EXPECT_FALSE(g.p().audio().isPlaying(hexlume::SoundPlayer::kGameMusicChannel)) << "the game music plays over the menu";
  EXPECT_TRUE(g.shown("playButton") && g.shown("scoresButton") && g.shown("optionsButton"));
  EXPECT_TRUE(g.app.screenshot(shotPath(shot)));
  g.app.touch(512, 268.5);
  g.app.advance(100);
  EXPECT_TRUE(sceneState(g.app, "modeListOpen")) << "P L A Y does not answer";
}

}  // namespace paths
