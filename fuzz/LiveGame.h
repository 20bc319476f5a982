#pragma once
// What the fuzz targets share: the whole game on a headless device, started the way the
// executable starts it, on a documents folder the target fills in first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include "FuzzCheck.h"
#include "app/App.h"
#include "platform/Files.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

namespace fuzzing {

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
  return platform::readTextFile(path).value_or("<no file>");
}

// The game runs without its images, sounds and fonts, as it does where they are missing: what
// the targets check lies in the files and the script, and decoding the images would take nine
// tenths of every run.
inline const std::string& withoutAssets() {
  static platform::TemporaryFolder empty("hexlume-fuzz-assets");
  static const std::string path = empty.path().string();
  return path;
}

struct LiveGame {
  platform::headless::HeadlessPlatform app;
  std::unique_ptr<hexlume::App> game;

  explicit LiveGame(const std::filesystem::path& documents, const std::string& device = "ipad")
      : app(platform::headless::withScreenshots({device, 1, documents.string(), withoutAssets()})) {
    app.platform().queueSystem(platform::SystemEvent::applicationStart);
    game = std::make_unique<hexlume::App>(app.platform());
    // The main menu loads the record files when it first comes up, two seconds after launch.
    app.advance(2100);
  }
  ~LiveGame() { game.reset(); }

  // The player opens the name entry, erases what is there, types and presses return.
  void enterName(const std::string& name) {
    game->highscores.enterName(512, 384, game->highscores.playerName());
    if (auto field = app.platform().native().focusedField()) field->setText("");
    app.platform().queueText(name);
    app.platform().queueKey(platform::Key::enter);
    app.frame();
  }
};

}  // namespace fuzzing
