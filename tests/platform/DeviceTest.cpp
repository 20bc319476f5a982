#include <gtest/gtest.h>

#include "platform/Device.h"

using namespace platform;

TEST(DeviceProfiles, VisibleAreaOfEachProfile) {
  struct Case {
    const char* name;
    const char* platformName;
    double minX, maxX, minY, maxY, physicalPerUnit;
  } cases[] = {
      {"ipad", "iPhone OS", 0, 1024, 0, 768, 1},
      {"ipad-retina", "iPhone OS", 0, 1024, 0, 768, 2},
      {"iphone", "iPhone OS", -64, 1088, 0, 768, 640.0 / 768},
      {"iphone-tall", "iPhone OS", -169.5, 1193.5, 0, 768, 640.0 / 768},
      {"android", "Android", -128, 1152, 0, 768, 480.0 / 768},
      {"nexus4", "Android", -128, 1152, 0, 768, 1},
      {"simulator", "Mac OS X", 0, 1024, 0, 768, 1},
      {"desktop", "Linux", 0, 1024, 0, 768, 1},
  };
  for (const auto& c : cases) {
    auto profile = findProfile(c.name);
    ASSERT_TRUE(profile) << c.name;
    EXPECT_EQ(profile->platformName, c.platformName) << c.name;
    ScreenMetrics m = ScreenMetrics::forProfile(*profile);
    EXPECT_DOUBLE_EQ(m.minVisibleX, c.minX) << c.name;
    EXPECT_DOUBLE_EQ(m.maxVisibleX, c.maxX) << c.name;
    EXPECT_DOUBLE_EQ(m.minVisibleY, c.minY) << c.name;
    EXPECT_DOUBLE_EQ(m.maxVisibleY, c.maxY) << c.name;
    EXPECT_DOUBLE_EQ(m.pixelsPerUnit, c.physicalPerUnit) << c.name;
  }
  EXPECT_EQ(findProfile("nexus4")->model, "Nexus 4");
  EXPECT_FALSE(findProfile("toaster"));
}

TEST(DeviceProfiles, DesktopWindowShapeDecidesTheVisibleArea) {
  ScreenMetrics wide = ScreenMetrics::forProfile(desktopProfile(1600, 900, 1));
  EXPECT_NEAR(wide.minVisibleX, (1024 - 768 * 16.0 / 9) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(wide.minVisibleY, 0);
  ScreenMetrics tall = ScreenMetrics::forProfile(desktopProfile(1024, 1024, 1));
  EXPECT_DOUBLE_EQ(tall.minVisibleX, 0);
  EXPECT_DOUBLE_EQ(tall.minVisibleY, -128);
}
