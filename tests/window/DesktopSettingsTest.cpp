#include <gtest/gtest.h>

#include <fstream>

#include "platform/Files.h"
#include "platform/sdl/DesktopSettings.h"

using namespace platform;
using namespace platform::sdl;

namespace {
void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
}  // namespace

TEST(DesktopSettings, WhatIsSavedLoadsBackAndAMissingFileGivesTheDefaults) {
  TemporaryFolder folder;
  auto file = folder.path() / kDesktopSettingsFile;
  testing::internal::CaptureStdout();
  EXPECT_EQ(loadDesktopSettings(file), DesktopSettings{});
  for (DesktopSettings s : {DesktopSettings{true, 1600, 1200}, DesktopSettings{false, 0, 0},
                            DesktopSettings{false, kMinWindowSide, kMaxWindowSide}}) {
    ASSERT_TRUE(saveDesktopSettings(file, s));
    EXPECT_EQ(loadDesktopSettings(file), s);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Written by hand: comments, blank lines and Windows line ends are fine.
  write(file, "# mine\r\n\r\nwindow 800 600\r\nfullscreen on\r\n");
  EXPECT_EQ(loadDesktopSettings(file), (DesktopSettings{true, 800, 600}));
}

TEST(DesktopSettings, ADamagedFileSaysSoOnceAndGivesTheDefaults) {
  TemporaryFolder folder;
  auto file = folder.path() / kDesktopSettingsFile;
  const char* damaged[] = {
      "fullscreen yes\n",        "window 800\n",  "window 800 600 1\n", "window -800 600\n",
      "window 800 99999999999\n", "window 10 10\n", "size 800 600\n",     "fullscreen on\nwindow 8OO 600\n",
      "\x01\xff\xfe binary\n",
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
