#pragma once
// The Arcade scene on a fresh headless device, reached from the main menu the way a player
// reaches it, and played the same way: read the target colour off the screen, find the tiles
// that show it, touch them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/LeaderboardsProbe.h"
#include "common/PlayedGame.h"
#include "common/SceneOf.h"
#include "state/SceneNames.h"
#include "modes/arcade/ArcadeGame.h"

struct Arcade : PlayedGame {
  hexlume::ArcadeGame* scene = nullptr;

  explicit Arcade(const std::string& device = "ipad", unsigned seed = 11)
      : PlayedGame(device, seed) {
    app.advanceTo(5500);  // the menu's buttons are up
    app.touch(512, 268.5);  // P L A Y opens the list of modes
    app.advance(1800);
    EXPECT_TRUE(tapNamed("arcadeButtonZone"));
    app.advance(600);  // the slide to the right
    scene = sceneOf<hexlume::ArcadeGame>(*game, hexlume::scenes::kArcade);
    app.advance(1000);  // the target colour has faded in
    settled();
  }
  hexlume::ArcadeState& state() { return scene->state(); }
  const hexlume::RecordList& table() { return game->records.game["highscores2"]; }
  const std::vector<std::string>& achievements() { return hexlume::LeaderboardsProbe::pending(game->leaderboards); }
  std::string fileText() {
    std::ifstream in(std::string(p().documentsDir()) + "/game19.dat");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  int playsOf(const std::string& key) {
    const std::string file = hexlume::soundFamilyFor(game->device.deviceClass).files.at(key);
    auto calls = app.audio().callsOf("play");
    return int(std::count_if(calls.begin(), calls.end(), [&](const platform::AudioCall& c) {
      return c.channel > 0 && c.file.ends_with(file);
    }));
  }
  // The last pitch the game music was given.
  double musicPitch() {
    double pitch = 1;
    for (const auto& c : app.audio().callsOf("setPitch"))
      if (c.channel == hexlume::SoundPlayer::kGameMusicChannel) pitch = c.value;
    return pitch;
  }

  std::string sequence(const std::string& name) {
    auto s = std::dynamic_pointer_cast<platform::Sprite>(app.find(name));
    return s ? s->sequence() : "<none>";
  }
  long score() { return std::stol(text("scoreText")); }
  // The hearts lost, as the row of hearts shows them.
  int heartsLost() {
    int n = 0;
    for (int k = 1; k <= 5; ++k) n += sequence("heart" + std::to_string(k)) == "xed";
    return n;
  }
  // The colour of the game, as the frame round the board shows it.
  Color255 target() {
    auto frame = std::dynamic_pointer_cast<platform::Rect>(app.find("levelFrame"));
    return {int(std::lround(frame->stroke.r * 255)), int(std::lround(frame->stroke.g * 255)),
            int(std::lround(frame->stroke.b * 255))};
  }

  std::shared_ptr<platform::DisplayObject> tileObject(int n) {
    auto t = scene->board().tile(n);
    return t ? t->object : nullptr;
  }
  // Tiles of the board in play (shown and taking taps), by number.
  std::vector<std::shared_ptr<platform::DisplayObject>> liveTiles() {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (int n = 1; n <= 16; ++n)
      if (auto o = tileObject(n); o && HeadlessPlatform::isShown(*o) && o->hasTouchListeners()) out.push_back(o);
    return out;
  }
  std::vector<std::shared_ptr<platform::DisplayObject>> tilesShowing(Color255 c, bool showing = true) {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (auto& o : liveTiles())
      if ((tint(*o) == c) == showing) out.push_back(o);
    return out;
  }
  // Tiles that show the target colour and carry no power-up.
  std::vector<std::shared_ptr<platform::DisplayObject>> plainTargets() {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (auto& o : tilesShowing(target()))
      for (int n = 1; n <= 16; ++n)
        if (tileObject(n) == o && scene->board().tile(n)->targetColour < 100) out.push_back(o);
    return out;
  }

  // Touch the middle of the screen and wait for the first colour-change tick.
  void startPlay() {
    app.touch(512, 464);
    app.advance(500 + state().interval + 20);
    ASSERT_EQ(state().ticks, 1);
  }
  bool waitFor(std::function<bool()> condition, double maxMs = 30000) {
    for (double end = app.now() + maxMs; app.now() < end; app.frame())
      if (condition()) return true;
    return condition();
  }
  // Just after a colour-change tick, so that the next one is an interval away.
  void waitForTick() {
    int t = state().ticks;
    waitFor([&] { return state().ticks != t; }, 3000);
  }
  // Right after a tick that leaves at least n plain target tiles in play.
  bool waitForTargets(std::size_t n) {
    for (int i = 0; i < 200 && !state().gameOver; ++i) {
      waitForTick();
      app.frame();
      if (plainTargets().size() >= n) return true;
    }
    return false;
  }
  // A tile in play that shows a colour other than the target.
  std::shared_ptr<platform::DisplayObject> wrongTile() {
    for (auto& o : tilesShowing(target(), false))
      for (int n = 1; n <= 16; ++n)
        if (tileObject(n) == o && scene->board().tile(n)->targetColour < 100) return o;
    return nullptr;
  }
  // n wrong taps, each on a tile that shows another colour.
  void missTimes(int n) {
    for (int i = 0; i < n && !state().gameOver; ++i) {
      auto o = wrongTile();
      ASSERT_TRUE(o);
      tap(*o);
    }
  }
  // Colour-change ticks run straight away, without waiting for them, until a tile carries the
  // power-up of the kind; its number, or 0.
  int tickUntilPowerup(int kind) {
    for (int i = 0; i < 2000; ++i) {
      state().ticks = std::max(state().ticks, 30);  // the highest chance
      scene->changeColour();
      for (int n = 1; n <= 16; ++n)
        if (auto t = scene->board().tile(n); t && t->targetColour == 100 + kind) return n;
    }
    return 0;
  }
};
