#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/PanelFixture.h"
#include "menu/MainMenu.h"
#include "menu/SettingsOverlay.h"

// The game on a device, brought to the options overlay the way a player gets there: wait for
// the main menu, touch "O P T I O N S".
struct Options {
  static constexpr double kMenuReady = 5500;  // after launch
  Game g;
  std::vector<std::string> trace;

  explicit Options(const std::string& device = "ipad", bool otherAudio = false, std::string documents = {},
                   std::string pageAddress = {})
      : g(device, {}, otherAudio, std::move(documents), std::move(pageAddress)) {
    g.app.setTrace([this](const std::string& line) { trace.push_back(line); });
  }
  hexlume::App& app() { return *g.game; }
  platform::Point at(const std::string& name) {
    auto o = g.app.find(name);
    EXPECT_TRUE(o) << name;
    return o ? centreOf(*o) : platform::Point{-1000, -1000};
  }
  // The finger lands in the next frame and lifts with the frame after that.
  void touch(const std::string& name) {
    platform::Point p = at(name);
    g.app.press(p.x, p.y);
    g.app.frame();
    g.app.release(p.x, p.y);
  }
  void open() {
    g.app.advanceTo(kMenuReady);
    touch("optionsZone");
    g.app.advance(PopSettingsSlide + 50);
    ASSERT_EQ(g.p().scenes().overlayName(), "popSettings");
  }
  void openHelp() {
    open();
    touch("helpButton");
    g.app.advance(600);
  }
  void openAbout() {
    open();
    touch("aboutButton");
    g.app.advance(600);
  }
  // Tap tones since the calls were last cleared.
  int tones() {
    int n = 0;
    for (const auto& c : g.app.audio().callsOf("play")) n += c.channel > 0 && c.file.find("lumton") != std::string::npos;
    return n;
  }
  std::string consoleOf(const std::function<void()>& act) {
    testing::internal::CaptureStdout();
    act();
    return testing::internal::GetCapturedStdout();
  }
  static constexpr double PopSettingsSlide = hexlume::SettingsOverlay::kSlideMs;
};
