/*
 * Checks how a device profile, whether found by name, made from a desktop window or made from a
 * browser page, becomes a visible area in layout units and a pixel scale. The layout is 1024 x 768
 * units, and a screen of another shape shows more units on both sides alike. The named and desktop
 * cases go on through ScreenMetrics, while the browser cases read the profile itself.
 */
#include <gtest/gtest.h>

#include "platform/Device.h"

using namespace platform;

// The extra width is shared evenly: "iphone" shows 1152 units, 128 more than 1024, so x runs from
// -64 to 1088.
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
      {"iphone-wide", "iPhone OS", -319, 1343, 0, 768, 640.0 / 768},
      {"android", "Android", -128, 1152, 0, 768, 480.0 / 768},
      {"nexus4", "Android", -128, 1152, 0, 768, 1},
      {"simulator", "Mac OS X", 0, 1024, 0, 768, 1},
      {"desktop", "Linux", 0, 1024, 0, 768, 1},
  };
  for (const auto& c : cases) {
    auto profile = findProfile(c.name);
    // Stops the test here, since the lines below dereference the profile.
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
  // Height stays at 768, so 16:9 shows 1365.33 units across and the left edge lies at about
  // -170.67.
  EXPECT_NEAR(wide.minVisibleX, (1024 - 768 * 16.0 / 9) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(wide.minVisibleY, 0);
  ScreenMetrics tall = ScreenMetrics::forProfile(desktopProfile(1024, 1024, 1));
  EXPECT_DOUBLE_EQ(tall.minVisibleX, 0);
  // A square window keeps the 1024 width and grows in height instead: 256 more units, 128 of them
  // on either side.
  EXPECT_DOUBLE_EQ(tall.minVisibleY, -128);
}

TEST(DeviceProfiles, BrowserPagePicksTheNearestShapeAndCountsDevicePixels) {
  struct Case {
    const char* what;
    double cssWidth, cssHeight, ratio;
    bool touch;
    const char* model;
    double visibleWidth, pixelsPerUnit;
  } cases[] = {
      // A 19.5:9 phone: the 16:9 layout widened to the screen's edges (390 / 768 CSS px a unit,
      // three pixels each), no black bars beside it.
      {"19.5:9 phone", 844, 390, 3, true, "iPhone", 768.0 * 844 / 390, 390.0 / 768 * 3},
      {"19.5:9 phone held upright", 390, 844, 3, true, "iPhone", 768.0 * 844 / 390, 390.0 / 768 * 3},
      {"20:9 phone", 800, 360, 3, true, "iPhone", 768.0 * 20 / 9, 360.0 / 768 * 3},
      {"16:9 phone", 640, 360, 2, true, "iPhone", 768.0 * 16 / 9, 360.0 / 768 * 2},
      // Between 3:2 and 16:9: the 16:9 layout letter-boxed by width.
      {"17:10 phone", 680, 400, 2, true, "iPhone", 1363, 680.0 / 1363 * 2},
      {"3:2 phone", 480, 320, 2, true, "iPhone", 1152, 320.0 / 768 * 2},
      {"tablet", 1024, 768, 2, true, "iPad", 1024, 2},
      {"wider tablet, boxed by height", 1180, 820, 2, true, "iPad", 1024, 820.0 / 768 * 2},
      {"small window without touch", 800, 400, 1, false, "iPad", 1024, 400.0 / 768},
      {"no ratio reported", 1024, 768, 0, false, "iPad", 1024, 1},
  };
  for (const auto& c : cases) {
    DeviceProfile p = browserProfile(c.cssWidth, c.cssHeight, c.ratio, c.touch);
    EXPECT_EQ(p.platformName, "iPhone OS") << c.what;
    EXPECT_EQ(p.model, c.model) << c.what;
    EXPECT_DOUBLE_EQ(p.visibleWidth, c.visibleWidth) << c.what;
    // Holds for the boxed shapes too. The 680 x 400 page is scaled by width, 680 / 1363 CSS pixels
    // a unit, so 768 units fill about 383 of its 400.
    EXPECT_DOUBLE_EQ(p.visibleHeight, 768) << c.what;
    EXPECT_NEAR(p.pixelsPerUnit, c.pixelsPerUnit, 1e-9) << c.what;
  }
}
