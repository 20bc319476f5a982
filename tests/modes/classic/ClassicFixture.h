#pragma once
// The Classic scene on a fresh headless device, played the way a player plays it: read the
// target colour off the screen, find the tiles that show it, touch them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/LeaderboardsProbe.h"
#include "common/PlayedGame.h"
#include "common/SceneOf.h"
#include "state/SceneNames.h"
#include "modes/classic/ClassicGame.h"

struct Classic : PlayedGame {
  hexlume::ClassicGame* scene = nullptr;

  explicit Classic(const std::string& device = "ipad", unsigned seed = 11)
      : PlayedGame(device, seed) {
    app.advance(3900);  // start-up has changed to the main menu and the logo is gone
    app.platform().scenes().gotoScene("game");
    app.frame();
    scene = sceneOf<hexlume::ClassicGame>(*game, hexlume::scenes::kClassic);
    app.advance(1000);  // the target colour has faded in
    settled();
  }
  // Achievements queued and not yet sent (nobody is logged in).
  const std::vector<std::string>& achievements() { return hexlume::LeaderboardsProbe::pending(game->leaderboards); }
  // The stored Classic table.
  const hexlume::RecordList& table() { return game->records.game["highscores"]; }
  hexlume::ClassicState& state() { return scene->state(); }

  long score() { return std::stol(text("scoreText")); }
  int clock() { return std::stoi(text("timeText")); }
  // The colour of the level in play, as its frame shows it.
  Color255 target() {
    auto frame = std::dynamic_pointer_cast<platform::Rect>(app.find("levelFrame"));
    return {int(std::lround(frame->stroke.r * 255)), int(std::lround(frame->stroke.g * 255)),
            int(std::lround(frame->stroke.b * 255))};
  }
  Color255 targetCube() { return tint(*app.find("targetCube")); }

  // Tiles of the board in play (shown and still taking taps), by number.
  std::vector<std::shared_ptr<platform::DisplayObject>> liveTiles() {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (int n = 1; n <= 16; ++n)
      for (auto& o : app.findAll("tile" + std::to_string(n)))
        if (HeadlessPlatform::isShown(*o) && o->hasTouchListeners()) out.push_back(o);
    return out;
  }
  std::vector<std::shared_ptr<platform::DisplayObject>> tilesShowing(Color255 c, bool showing = true) {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (auto& o : liveTiles())
      if ((tint(*o) == c) == showing) out.push_back(o);
    return out;
  }

  // Touch the middle of the screen and wait for the first colour-change tick.
  void startLevel() {
    app.touch(512, 464);
    app.advance(500 + state().interval + 20);
  }
  // Frames pass until at least n live tiles show the colour; false after max ms.
  bool waitFor(std::function<bool()> condition, double maxMs = 20000) {
    for (double end = app.now() + maxMs; app.now() < end; app.frame())
      if (condition()) return true;
    return condition();
  }
  bool waitForTargets(std::size_t n) {
    return waitFor([&] { return tilesShowing(target()).size() >= n; });
  }
  // Just after a one-second tick, so that the next one is a second away.
  void waitForSecondTick() {
    int s = state().levelSeconds;
    waitFor([&] { return state().levelSeconds != s; }, 1100);
  }
  // Collects every tile, one tap at a time (no combos); stops before the last tile when asked.
  bool playLevel(bool leaveLast = false) {
    int level = state().levelNumber;
    while (state().levelNumber == level && !state().gameOver) {
      if (leaveLast && liveTiles().size() == 1 && !tilesShowing(target()).empty()) return true;
      auto targets = tilesShowing(target());
      if (targets.empty()) {
        app.frame();
        continue;
      }
      tap(*targets.front());
    }
    return !state().gameOver;
  }
};
