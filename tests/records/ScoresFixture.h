/*
 * Starts the app on a headless platform, gives it a record file with default contents, and builds
 * the highscore and leaderboard objects on the app's own records and files. Tests change the
 * record in memory or act as the player through taps and typed text, each followed by one frame,
 * and then compare what is shown with what the file holds.
 */
#pragma once
// The game on a fresh headless device with its record file created as a first start creates it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "records/Highscores.h"
#include "services/Leaderboards.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

inline hexlume::Record freshGameRecord() {
  hexlume::Record r;
  r["playerName"] = {"PLAYER", "PLAYER"};
  r["highscores"] = hexlume::defaultHighscoreTable();
  r["highscores2"] = hexlume::defaultHighscoreTable();
  r["achies"] = {"Achi 1", "Achi 2", "Achi 3", "Achi 4", "Achi 5", "Achi 6", "Achi 7", "Achi 8"};
  r["vars"] = {"tilesTotal", 0};
  return r;
}

struct Scores {
  // Members are destroyed in reverse order, so the two objects built from parts of game go before
  // it, and the platform goes last.
  platform::headless::HeadlessPlatform app;
  std::unique_ptr<hexlume::App> game;
  std::unique_ptr<hexlume::Highscores> highscores;
  std::unique_ptr<hexlume::Leaderboards> leaderboards;

  explicit Scores(const std::string& device = "ipad", std::optional<std::string> login = {})
      : app(platform::headless::withScreenshots({device, 7, "", HEXLUME_ASSET_DIR, login})) {
    app.platform().queueSystem(platform::SystemEvent::applicationStart);
    game = std::make_unique<hexlume::App>(app.platform());
    app.frame();
    game->records.gameFileName = "game19.dat";
    game->files.createIfMissing(game->records.gameFileName, freshGameRecord());
    // Loading from the file instead of assigning the fresh record gives the scores as texts, as in
    // a real start.
    game->records.game = game->files.load(game->records.gameFileName);
    highscores = std::make_unique<hexlume::Highscores>(game->device, game->records, game->platform(), game->files);
    leaderboards = std::make_unique<hexlume::Leaderboards>(
        game->session, game->device, game->records, game->platform(), game->files,
        [this](std::function<void()> onClosed) { game->leaderboardViewer.show(std::move(onClosed)); });
  }
  platform::Platform& p() { return app.platform(); }
  // Reads the file, so a change made in memory without a save does not show.
  hexlume::Record saved() { return game->files.load(game->records.gameFileName); }
  bool shown(const std::string& name) {
    auto o = app.find(name);
    return o && platform::headless::HeadlessPlatform::isShown(*o);
  }
  void tap(const std::string& name) {
    // The object has to exist; shown() can be asked first, as it gives false for an unknown name.
    platform::Bounds b = app.find(name)->contentBounds();
    app.touch((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    app.frame();
  }
  // The player types into the focused field and presses return.
  void type(const std::string& text) {
    p().queueText(text);
    p().queueKey(platform::Key::enter);
    app.frame();
  }
};
