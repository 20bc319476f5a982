#pragma once
// How the benchmarks start the game: headless into Classic, or in a window of the measured size.
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlApp.h"

namespace bench {

// The object of that name that is shown, searched from object down, front or back.
inline std::shared_ptr<platform::DisplayObject> findShown(const std::shared_ptr<platform::DisplayObject>& object,
                                                          const std::string& name) {
  if (!object || !object->isVisible) return nullptr;
  if (object->name == name) return object;
  if (auto* group = dynamic_cast<platform::Group*>(object.get()))
    for (const auto& child : group->children())
      if (auto found = findShown(child, name)) return found;
  return nullptr;
}

// Starts the game on a headless platform and opens Classic once the logo has gone; the game
// lives as long as the App returned.
inline std::unique_ptr<hexlume::App> startClassic(platform::headless::HeadlessPlatform& app) {
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  auto game = std::make_unique<hexlume::App>(app.platform());
  app.advance(3900);
  app.platform().scenes().gotoScene("game");
  app.advance(1000);
  return game;
}

// The window of the measurements, whatever was remembered, and the same game each run.
inline platform::sdl::SdlOptions measuredWindow(const std::filesystem::path& documents) {
  platform::sdl::SdlOptions options;
  options.windowWidth = 1024;
  options.windowHeight = 768;
  options.seed = 7;
  options.documentsDir = documents.string();
  return options;
}

// Frames of the window at 60 Hz on a clock of its own, and taps of the mouse finger.
struct WindowSession {
  platform::sdl::SdlApp& app;
  double now = 0;
  void run(double ms) {
    for (double end = now + ms; now < end;) app.step(now += 1000.0 / 60);
  }
  void tap(double x, double y) {
    app.platform().queueTouch(platform::TouchPhase::began, 0, x, y);
    run(17);
    app.platform().queueTouch(platform::TouchPhase::ended, 0, x, y);
    run(17);
  }
};

}  // namespace bench
