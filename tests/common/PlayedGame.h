#pragma once
// The whole game on a fresh headless device, started the way the executable starts it, with
// the ways a player reads the screen and touches it. Each mode's fixture builds on it and
// walks to its scene; the console stays captured until the fixture calls settled().
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

using platform::headless::Color255;
using platform::headless::HeadlessPlatform;

struct PlayedGame {
  HeadlessPlatform app;
  std::unique_ptr<hexlume::App> game;

  PlayedGame(const std::string& device, unsigned seed)
      : PlayedGame(platform::headless::HeadlessOptions{device, seed, "", HEXLUME_ASSET_DIR}) {}
  // A screen of any shape: the desktop as a window of that size shows it.
  explicit PlayedGame(platform::headless::HeadlessOptions options)
      : app(platform::headless::withScreenshots(std::move(options))) {
    testing::internal::CaptureStdout();  // the game's console lines stay out of the test output
    app.platform().queueSystem(platform::SystemEvent::applicationStart);
    game = std::make_unique<hexlume::App>(app.platform());
  }
  // The fixture has reached its scene: from here on the console is the test's again.
  void settled() { testing::internal::GetCapturedStdout(); }

  platform::Platform& p() { return app.platform(); }

  static Color255 tint(const platform::DisplayObject& o) {
    return {int(std::lround(o.fill.r * 255)), int(std::lround(o.fill.g * 255)), int(std::lround(o.fill.b * 255))};
  }
  std::string text(const std::string& name) {
    auto t = std::dynamic_pointer_cast<platform::Text>(app.find(name));
    return t ? t->text() : std::string("<none>");
  }
  bool shown(const std::string& name) {
    auto o = app.find(name);
    return o && HeadlessPlatform::isShown(*o);
  }
  bool textShown(const std::string& s) {
    auto o = app.findText(s);
    return o && HeadlessPlatform::isShown(*o);
  }
  static platform::Point centre(const platform::DisplayObject& o) {
    platform::Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void tap(const platform::DisplayObject& o) {
    auto c = centre(o);
    app.touch(c.x, c.y);
  }
  // Touches the middle of a named object that takes touches (touch zones are invisible).
  bool tapNamed(const std::string& name) {
    std::shared_ptr<platform::DisplayObject> o;
    for (auto& candidate : app.findAll(name))
      if (candidate->receivesTouches()) o = candidate;
    if (!o) return false;
    tap(*o);
    return true;
  }
};
