#pragma once
// The Versus scene on a fresh headless device, reached from the main menu as two players reach
// it, and played as they play it: read the target colour off the divider, find the tiles of
// each board that show it, touch them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modes/versus/VersusGameProbe.h"
#include "common/PlayedGame.h"
#include "common/SceneOf.h"
#include "state/SceneNames.h"
#include "services/SoundPlayer.h"
#include "modes/versus/VersusGame.h"

struct Versus : PlayedGame {
  hexlume::VersusGame* scene = nullptr;

  explicit Versus(const std::string& device = "ipad", unsigned seed = 7)
      : PlayedGame(device, seed) {
    reach();
  }
  explicit Versus(const platform::DeviceProfile& screen, unsigned seed = 7)
      : PlayedGame(options(screen, seed)) {
    reach();
  }
  static platform::headless::HeadlessOptions options(const platform::DeviceProfile& screen, unsigned seed) {
    platform::headless::HeadlessOptions o{screen.name, seed, "", HEXLUME_ASSET_DIR};
    o.profile = screen;
    return o;
  }
  void reach() {
    app.advanceTo(5500);  // the menu is ready
    openFromMenu();
    settled();
  }
  // "P L A Y", then "V E R S U S"; the change begins 500 ms after the touch and slides 500 ms.
  void openFromMenu() {
    app.touch(512, 268.5);
    app.advance(1800);
    EXPECT_TRUE(tapNamed("versusButtonZone"));
    app.advance(500);
    EXPECT_EQ(p().scenes().currentName(), "mpGame");
    scene = sceneOf<hexlume::VersusGame>(*game, hexlume::scenes::kVersus);
    app.advance(520);
  }

  hexlume::VersusState& state() { return scene->state(); }
  const std::vector<hexlume::VersusGame::CatapultIcon>& catapults() { return hexlume::VersusGameProbe::catapults(*scene); }
  std::string id(int player) { return "p" + std::to_string(player); }

  bool textShown(const std::string& s) {
    for (auto& o : allTexts(s))
      if (HeadlessPlatform::isShown(*o)) return true;
    return false;
  }
  std::vector<std::shared_ptr<platform::DisplayObject>> allTexts(const std::string& s) {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (const char* n : {"p1Prompt", "p2Prompt", "p1ReadyLabel", "p2ReadyLabel"})
      if (text(n) == s) out.push_back(app.find(n));
    if (auto o = app.findText(s)) out.push_back(o);
    return out;
  }
  // The colour of the level, as the divider shows it.
  Color255 target() { return tint(*app.find("divider")); }
  std::string sequence(const std::string& name) {
    auto s = std::dynamic_pointer_cast<platform::Sprite>(app.find(name));
    return s ? s->sequence() : std::string("<none>");
  }

  // The tile of a board with the number, as the screen holds it.
  std::shared_ptr<platform::DisplayObject> tile(int player, int n) {
    for (auto& o : app.findAll(id(player) + "tile" + std::to_string(n)))
      if (!o->removed()) return o;
    return nullptr;
  }
  // Tiles in play on a board (shown and taking taps).
  std::vector<std::shared_ptr<platform::DisplayObject>> liveTiles(int player) {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (int n = 1; n <= 16; ++n)
      if (auto o = tile(player, n); o && HeadlessPlatform::isShown(*o) && o->hasTouchListeners()) out.push_back(o);
    return out;
  }
  std::vector<std::shared_ptr<platform::DisplayObject>> tilesShowing(int player, Color255 c, bool showing = true) {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (auto& o : liveTiles(player))
      if ((tint(*o) == c) == showing && o->xScale > 0.7) out.push_back(o);
    return out;
  }
  static int number(const platform::DisplayObject& o) { return std::stoi(o.name.substr(6)); }
  static platform::Point centre(const platform::DisplayObject& o) { return o.localToContent({0, 0}); }
  void tap(const platform::DisplayObject& o) {
    auto c = centre(o);
    app.touch(c.x, c.y);
  }

  // Both players touch their start zones once they answer; the boards are built 800 ms later.
  void ready() {
    app.advance(1000);
    tapNamed("p1StartZone");
    tapNamed("p2StartZone");
    app.advance(820);
  }
  // Ready, and the first beat has made the boards active.
  void startLevel() {
    ready();
    app.advance(1250);
  }
  bool waitFor(const std::function<bool()>& condition, double maxMs = 20000) {
    for (double end = app.now() + maxMs; app.now() < end; app.frame())
      if (condition()) return true;
    return condition();
  }
  // The player collects one tile showing the target colour whose mirror tile the opponent can
  // still lose; with anyMirror any target tile will do. False when none came within 20 s.
  bool collectOne(int player, bool anyMirror = true) {
    std::shared_ptr<platform::DisplayObject> pick;
    waitFor([&] {
      for (auto& o : tilesShowing(player, target())) {
        auto mirror = tile(3 - player, number(*o));
        if (anyMirror || (mirror && mirror->hasTouchListeners() && mirror->xScale > 0.7)) {
          pick = o;
          return true;
        }
      }
      return false;
    });
    if (!pick) return false;
    tap(*pick);
    app.frame();
    return true;
  }
  // The player collects tiles until the level is won (theirs or the match's).
  bool winLevel(int player) {
    int wins = state().wins[player];
    bool matchOver = state().matchOver;
    while (state().wins[player] == wins && state().matchOver == matchOver)
      if (!collectOne(player)) return false;
    return true;
  }

  // How often the sound of the key started on a channel.
  int playsOf(const std::string& key) {
    const std::string file = hexlume::soundFamilyFor(game->device.deviceClass).files.at(key);
    auto calls = app.audio().callsOf("play");
    return int(std::count_if(calls.begin(), calls.end(), [&](const platform::AudioCall& c) {
      return c.channel > 0 && c.file.ends_with(file);
    }));
  }
  hexlume::Tile& tileRecord(int player, int n) { return *scene->board(player).tile(n); }

  static std::string shotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
};
