/*
 * Runs the game on a simulated device for tests to drive and question. The constructor builds the
 * platform, queues the start event, creates the App on that platform and runs a single frame,
 * keeping what is printed meanwhile in console. After that a test looks objects up by name,
 * touches them and counts the sounds played.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

// The whole game on a fresh headless device, started the way the executable starts it.
struct Game {
  platform::headless::HeadlessPlatform app;
  // Declared after app because it is built on app.platform(): members are destroyed in reverse
  // order, so the App goes while its platform still exists.
  std::unique_ptr<hexlume::App> game;
  std::string console;

  explicit Game(const std::string& device = "ipad", std::optional<std::string> login = {}, bool otherAudio = false,
                std::string documents = {}, std::string pageAddress = {})
      : app(platform::headless::withScreenshots(options(device, login, otherAudio, std::move(documents), std::move(pageAddress)))) {
    testing::internal::CaptureStdout();
    app.platform().queueSystem(platform::SystemEvent::applicationStart);
    game = std::make_unique<hexlume::App>(app.platform());
    app.frame();
    console = testing::internal::GetCapturedStdout();
  }
  static platform::headless::HeadlessOptions options(const std::string& device, std::optional<std::string> login,
                                                     bool otherAudio, std::string documents, std::string pageAddress) {
    platform::headless::HeadlessOptions o{device, 5, std::move(documents), HEXLUME_ASSET_DIR, std::move(login), otherAudio};
    o.pageAddress = std::move(pageAddress);
    return o;
  }
  platform::Platform& p() { return app.platform(); }
  std::shared_ptr<platform::DisplayObject> shown(const std::string& name) {
    auto o = app.find(name);
    return o && platform::headless::HeadlessPlatform::isShown(*o) ? o : nullptr;
  }
  // Touches the middle of a named object; false when there is none on screen.
  bool tap(const std::string& name) {
    auto o = shown(name);
    if (!o) return false;
    platform::Bounds b = o->contentBounds();
    app.touch((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return true;
  }
  int plays(const std::string& fileEnd) {
    int n = 0;
    // The length test comes first so that the subtraction cannot wrap below zero; a 12-character
    // file is compared with a 7-character ending from position 5. Calls on channel 0 or below are
    // not counted.
    for (const auto& c : app.audio().callsOf("play"))
      if (c.channel > 0 && c.file.size() >= fileEnd.size() && c.file.compare(c.file.size() - fileEnd.size(), fileEnd.size(), fileEnd) == 0) ++n;
    return n;
  }
};
