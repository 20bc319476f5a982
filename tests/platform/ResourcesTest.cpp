/*
 * Checks where Resources finds the file for a font name: under the asset root when a copy lies
 * there, otherwise in the system font folder. The second test looks at the machine itself and
 * passes only where both faces are installed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Files.h"
#include "platform/Resources.h"

using namespace platform;

// The build tree carries a copy of the fonts; an installed game has none and reads the ones
// fonts-league-spartan installs.
TEST(Resources, FontsComeFromTheAssetsWhereTheyAreAndFromTheSystemWhereNot) {
  TemporaryFolder assets;
  Resources resources(nullptr, assets.path().string(), 1);
  struct Case {
    const char* fontName;
    const char* file;
  } cases[] = {{"FuturaBT-Bold", "LeagueSpartan-Bold.otf"}, {"Futura-Light", "LeagueSpartan-Light.otf"}};
  for (const Case& c : cases)
    EXPECT_EQ(resources.fontFile(c.fontName), std::string(kSystemFontFolder) + "/" + c.file) << c.fontName;
  // The same Resources object answers again here, so an earlier fallback to the system folder must
  // give way once the file appears.
  std::filesystem::create_directories(assets.path() / "fonts");
  for (const Case& c : cases) {
    std::ofstream(assets.path() / "fonts" / c.file) << "a face";
    EXPECT_EQ(resources.fontFile(c.fontName), (assets.path() / "fonts" / c.file).string()) << c.fontName;
  }
}

TEST(Resources, TheSystemFolderHoldsBothFacesTheGameUses) {
  for (const char* file : {"LeagueSpartan-Bold.otf", "LeagueSpartan-Light.otf"})
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(kSystemFontFolder) / file)) << file;
}
