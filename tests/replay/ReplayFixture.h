#pragma once
// Games played on a fresh headless device as a player would (entered from the menu, tiles
// tapped as they show the target colour, now and then a wrong one), recorded as every game is,
// and their replays played back on a fresh app of the replay's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/PlayedGame.h"
#include "platform/Files.h"
#include "replay/ReplayFile.h"
#include "app/ReplayPlayback.h"

struct RecordedGame : PlayedGame {
  hexlume::GameMode mode;

  RecordedGame(const std::string& device, hexlume::GameMode m, unsigned seed = 7) : PlayedGame(device, seed), mode(m) {
    app.advance(3900);  // the main menu
    // As the menu changes to a mode's scene, with its slide.
    p().scenes().gotoScene(hexlume::sceneOfMode(mode), platform::SceneEffect::slideDown);
    app.advance(900);
    settled();
  }

  // The colour the game asks for, as the screen shows it.
  Color255 target() { return tint(*app.find(mode == hexlume::GameMode::versus ? "divider" : "targetCube")); }
  std::vector<std::shared_ptr<platform::DisplayObject>> liveTiles(const std::string& prefix) {
    std::vector<std::shared_ptr<platform::DisplayObject>> out;
    for (int n = 1; n <= 16; ++n)
      for (auto& o : app.findAll(prefix + std::to_string(n)))
        if (!o->removed() && HeadlessPlatform::isShown(*o) && o->hasTouchListeners() && o->xScale > 0.7)
          out.push_back(o);
    return out;
  }
  // Plays for ms of virtual time: every tenth of a second the tiles that show the target colour
  // are tapped (several fingers at once), and every so often a tile that does not.
  void play(double ms) {
    const bool versus = mode == hexlume::GameMode::versus;
    if (versus) {
      tapNamed("p1StartZone");
      tapNamed("p2StartZone");
    } else {
      app.touch(512, 464);
    }
    app.advance(900);
    int round = 0;
    for (double end = app.now() + ms; app.now() < end; ++round) {
      std::vector<platform::Point> fingers;
      for (const std::string& prefix : versus ? std::vector<std::string>{"p1tile", "p2tile"} : std::vector<std::string>{"tile"}) {
        auto tiles = liveTiles(prefix);
        const Color255 want = target();
        for (auto& t : tiles)
          if ((tint(*t) == want) != (round % 17 == 5) && fingers.size() < 3) fingers.push_back(centre(*t));
      }
      if (!fingers.empty()) app.touches(fingers);
      app.advance(100);
    }
  }
  void leave() { app.key(platform::Key::back); }
  // The last game's replay as the archive wrote it.
  std::optional<hexlume::Replay> lastReplay() {
    std::string problem;
    auto r = hexlume::readReplayFile((p().documentsDir() + "/replay-last.hxr"), problem);
    EXPECT_TRUE(r) << problem;
    return r;
  }
};

// Plays a replay on a fresh headless device of its own, to its end.
inline std::optional<hexlume::GameResult> playBack(const hexlume::Replay& replay) {
  platform::headless::HeadlessOptions options;
  options.profile = replay.device;
  options.renderPixelsPerUnit = replay.renderPixelsPerUnit;
  options.assetRoot = HEXLUME_ASSET_DIR;
  testing::internal::CaptureStdout();
  platform::headless::HeadlessPlatform app(options);
  hexlume::ReplayPlayback playback(app.platform(), replay);
  playback.runToEnd();
  testing::internal::GetCapturedStdout();
  return playback.result();
}

// The replay, played back, comes to its end with the result it recorded.
inline void expectPlaysBackToItsResult(const hexlume::Replay& replay) {
  auto played = playBack(replay);
  ASSERT_TRUE(played) << "the replayed game came to an end";
  EXPECT_EQ(*played, replay.result);
}
