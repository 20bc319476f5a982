#include "menu/settings_overlay/SettingsFixture.h"

// Pictures of the overlay and its two panels on a tablet and a tall phone, for a look.
TEST(SettingsScreens, LooksRight) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    SCOPED_TRACE(device);
    Options o(device);
    o.open();
    EXPECT_TRUE(o.g.app.screenshot(screenshotPath(std::string("settings-") + device)));
    o.touch("helpButton");
    o.g.app.advance(600);
    o.touch("helpNextButtonZone");
    o.g.app.advance(600);
    EXPECT_TRUE(o.g.app.screenshot(screenshotPath(std::string("help-") + device)));
    o.g.app.touch(100, 700);
    o.g.app.advance(600);
    o.touch("aboutButton");
    o.g.app.advance(600);
    EXPECT_TRUE(o.g.app.screenshot(screenshotPath(std::string("about-") + device)));
  }
}
