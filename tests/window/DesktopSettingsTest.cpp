#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/Files.h"
#include "platform/sdl/DesktopSettings.h"
#include "platform/sdl/SdlApp.h"

using namespace platform;
using namespace platform::sdl;

namespace {
void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
DesktopSettings settingsOf(bool fullscreen, int width, int height, std::optional<bool> musicOn = {},
                           std::optional<bool> soundOn = {}) {
  DesktopSettings s;
  s.fullscreen = fullscreen;
  s.windowWidth = width, s.windowHeight = height;
  s.musicOn = musicOn, s.soundOn = soundOn;
  return s;
}
}  // namespace

TEST(DesktopSettings, WhatIsSavedLoadsBackAndAMissingFileGivesTheDefaults) {
  TemporaryFolder folder;
  auto file = folder.path() / kDesktopSettingsFile;
  testing::internal::CaptureStdout();
  EXPECT_EQ(loadDesktopSettings(file), DesktopSettings{});
  DesktopSettings served = settingsOf(false, 0, 0);
  served.service = "http://127.0.0.1:8080";
  DesktopSettings servedWide = settingsOf(true, 800, 600, true, false);
  servedWide.service = "https://games.example.org/hexlume";
  for (DesktopSettings s : {settingsOf(true, 1600, 1200), settingsOf(false, 0, 0),
                            settingsOf(false, kMinWindowSide, kMaxWindowSide), settingsOf(false, 800, 600, false, true),
                            settingsOf(true, 0, 0, true, false), settingsOf(false, 0, 0, std::nullopt, false), served,
                            servedWide}) {
    ASSERT_TRUE(saveDesktopSettings(file, s));
    EXPECT_EQ(loadDesktopSettings(file), s);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Written by hand: comments, blank lines and Windows line ends are fine.
  write(file, "# mine\r\n\r\nwindow 800 600\r\nfullscreen on\r\n");
  EXPECT_EQ(loadDesktopSettings(file), (settingsOf(true, 800, 600)));
}

TEST(DesktopSettings, ADamagedFileSaysSoOnceAndGivesTheDefaults) {
  TemporaryFolder folder;
  auto file = folder.path() / kDesktopSettingsFile;
  const char* damaged[] = {
      "fullscreen yes\n",        "window 800\n",  "window 800 600 1\n", "window -800 600\n",
      "window 800 99999999999\n", "window 10 10\n", "size 800 600\n",     "fullscreen on\nwindow 8OO 600\n",
      "\x01\xff\xfe binary\n",  "music yes\n",   "sound\n",           "music on off\n",
      "service\n",              "service ftp://example.org\n", "service http://a b\n", "service http://\n",
      "service http://user:secret@example.org\n",
  };
  for (const char* text : damaged) {
    write(file, text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadDesktopSettings(file), DesktopSettings{}) << text;
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << text;
    EXPECT_NE(console.find(kDesktopSettingsFile), std::string::npos) << console;
  }
}

// The settings file is read as the records are: whatever lies in its place (a FIFO, a link to a
// device that never ends, a huge file) costs one console line and the window's remembered size,
// never a hang at start-up or memory without bound.
TEST(DesktopSettings, WhatIsNoSmallRegularFileIsNotReadAndSaysSoOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* says;
  } cases[] = {
      {"a FIFO", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "is not a regular file"},
      {"a link to /dev/zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); }, "is not a regular file"},
      {"a folder", [](const auto& f) { std::filesystem::create_directory(f); }, "is not a regular file"},
      {"a 200 MB file", [](const auto& f) {
         write(f, "window 800 600\n");
         std::filesystem::resize_file(f, 200'000'000);  // sparse: no disk space taken
       }, "is larger than 65536 bytes"},
      {"a file one byte too large", [](const auto& f) {
         write(f, "window 800 600\n" + std::string(kLargestDesktopSettingsFile - 15, '#') + "\n");
       }, "is larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    auto file = folder.path() / kDesktopSettingsFile;
    c.make(file);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadDesktopSettings(file), DesktopSettings{});
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    EXPECT_NE(console.find(std::string(kDesktopSettingsFile) + "\" " + c.says), std::string::npos) << console;
  }
  // At the limit it is still the player's file.
  TemporaryFolder folder;
  auto file = folder.path() / kDesktopSettingsFile;
  write(file, "window 800 600\n" + std::string(kLargestDesktopSettingsFile - 16, '#') + "\n");
  EXPECT_EQ(loadDesktopSettings(file), (settingsOf(false, 800, 600)));
}

TEST(DesktopSettings, AWindowLargerThanTheUsableScreenIsCutDownToIt) {
  struct Case {
    int width, height, usableWidth, usableHeight, fitWidth, fitHeight;
  } cases[] = {
      {1280, 960, 1920, 1050, 1280, 960},                        // fits: as stored
      {1920, 1050, 1920, 1050, 1920, 1050},                      // exactly the usable screen
      {kMaxWindowSide, kMaxWindowSide, 1920, 1050, 1920, 1050},  // hand-edited to the largest
      {3000, 1000, 1920, 1050, 1920, 1000},                      // too wide
      {1024, 2048, 1920, 1050, 1024, 1050},                      // too tall
      {kMaxWindowSide, 200, 1920, 1050, 1920, 200},
      {2048, 1536, 1024, 768, 1024, 768},
      {1280, 960, 0, 0, 1280, 960},                              // no screen size known: as stored
  };
  for (const auto& c : cases) {
    int w = c.width, h = c.height;
    fitWindowInto(w, h, c.usableWidth, c.usableHeight);
    EXPECT_EQ(w, c.fitWidth) << c.width << "x" << c.height << " on " << c.usableWidth << "x" << c.usableHeight;
    EXPECT_EQ(h, c.fitHeight) << c.width << "x" << c.height << " on " << c.usableWidth << "x" << c.usableHeight;
  }
}

// Stored by hand as the largest window the file allows: the window opens on the screen, whole.
TEST(DesktopSettings, AStoredHugeWindowOpensInsideTheUsableScreen) {
  for (const char* stored : {"window 16384 16384\n", "window 16384 200\nfullscreen off\n"}) {
    SCOPED_TRACE(stored);
    TemporaryFolder folder;
    write(folder.path() / kDesktopSettingsFile, stored);
    SdlOptions options;
    options.documentsDir = folder.path().string();
    options.softwareRenderer = true;
    SdlApp app(options);
    if (!app.ok()) GTEST_SKIP() << "no video driver";
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    int x, y, w, h;
    SDL_GetWindowPosition(app.window(), &x, &y);
    SDL_GetWindowSize(app.window(), &w, &h);
    EXPECT_LE(w, usable.w);
    EXPECT_LE(h, usable.h);
    EXPECT_GE(x, usable.x);
    EXPECT_GE(y, usable.y) << "the title bar would be out of reach";
  }
}
