// Every file the game loads by name is in the asset tree, and images have their sizes.
#include "assetImage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace assettest;

namespace {

// Bare names, because the two families differ in folder and extension but share these 29 sounds. A
// sound added to the game's catalogue needs its name here as well.
const std::vector<std::string> soundNames = {
    "powerup_timebonus03", "touchcube02a", "steinaufbau02", "clearboard02", "gameover_02a",
    "menuchange03a", "lumton_01", "lumton_02", "lumton_03", "lumton_04", "lumton_05", "lumton_06",
    "lumton_07", "lumton_08", "malhit06", "malhit06a", "versus_win03", "pupBomb", "pupDouble",
    "pupSlow", "pupTime", "pupOneup", "femVoiceTAP", "powerup_doublebonus20d", "powerup_bomb01a",
    "powerup_slowdown01", "powerup_slowdown01r", "powerup_timebonus01a", "powerup_1up01b"};

TEST(AssetFiles, EverySoundExistsInBothFamilies) {
  for (const std::string& name : soundNames) {
    EXPECT_TRUE(std::filesystem::is_regular_file(assetPath("snd/" + name + ".caf"))) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(assetPath("aSnd/" + name + ".wav"))) << name;
  }
}

// These are listed with full paths since they follow no common pattern: the game music is an mp3
// in both folders, while the menu loop changes its extension.
TEST(AssetFiles, MusicFontsSheetAndContactSheetExist) {
  for (const char* file : {"snd/FILE01111.mp3", "aSnd/FILE01111.mp3", "snd/atmoloop01.caf",
                           "aSnd/atmoloop01.wav", "fonts/LeagueSpartan-Light.otf",
                           "fonts/LeagueSpartan-Bold.otf", "spr/sprites.png", "spr/sprites@2x.png",
                           "contact-sheet.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(assetPath(file))) << file;
}

struct ImageCase {
  const char* base;  // without "@2x"
  const char* extension;
  // The size of the base image; the "@2x" one must be exactly double.
  int width, height;
};
// GoogleTest finds this by argument type and uses it in failure messages; without it the struct
// would be shown as raw bytes.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.base; }

class AssetImages : public testing::TestWithParam<ImageCase> {};

TEST_P(AssetImages, ExistAtBothResolutionsWithTheirSizes) {
  const ImageCase& c = GetParam();
  const Image one = loadImage(assetPath(std::string("img/") + c.base + c.extension));
  const Image two = loadImage(assetPath(std::string("img/") + c.base + "@2x" + c.extension));
  // An unreadable file loads as 0 by 0, so this comparison also catches a missing image. For
  // "icon-basis-weiss" the pair must be 125 by 148 here and 250 by 296 below.
  EXPECT_EQ((std::pair{one.width, one.height}), (std::pair{c.width, c.height}));
  EXPECT_EQ((std::pair{two.width, two.height}), (std::pair{2 * c.width, 2 * c.height}));
}

TEST_P(AssetImages, AreNotBlank) {
  const ImageCase& c = GetParam();
  const Image img = loadImage(assetPath(std::string("img/") + c.base + c.extension));
  ASSERT_GT(img.width, 0);
  // Counts pixels with any alpha at all, and more than a fiftieth must have it: "kreis-voll" has
  // 144 pixels, 144 / 50 is 2, so it needs at least 3. A JPEG has no alpha and loads fully opaque.
  long opaque = 0;
  for (const Pixel& p : img.pixels) opaque += p.a > 0;
  EXPECT_GT(opaque, static_cast<long>(img.pixels.size() / 50));
}

INSTANTIATE_TEST_SUITE_P(Named, AssetImages,
                         testing::Values(ImageCase{"bg", ".jpg", 1364, 768}, ImageCase{"bgVS", ".jpg", 1364, 768},
                                         ImageCase{"menu-bg", ".png", 1024, 1400},
                                         ImageCase{"share-bg", ".png", 450, 520},
                                         ImageCase{"timeZoom", ".png", 1364, 768},
                                         ImageCase{"timeZoomI", ".png", 1364, 768},
                                         ImageCase{"korvaniType", ".png", 450, 140},
                                         ImageCase{"icon-basis-weiss", ".png", 125, 148},
                                         ImageCase{"PFEIL-help", ".png", 45, 145},
                                         ImageCase{"kreis-voll", ".png", 12, 12},
                                         ImageCase{"bmpMask600x210", ".png", 600, 210}),
                         [](const auto& testCase) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "menu-bg" becomes "menu_bg". Bases that differ in
                           // punctuation alone would clash.
                           std::string n = testCase.param.base;
                           for (char& ch : n) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

TEST(AssetImagesOverlays, SlowDownOverlaysAreWhiteWithAClearCentre) {
  // They are tinted white and laid over the board: only their alpha may shape them.
  for (const char* file : {"img/timeZoom.png", "img/timeZoomI.png"}) {
    const Image img = loadImage(assetPath(file));
    ASSERT_GT(img.width, 0) << file;
    EXPECT_EQ(img.at(img.width / 2, img.height / 2).a, 0) << file;
    int tinted = 0;
    // Nearly transparent pixels, with alpha up to 16, are left out. In the others the darkest
    // channel must reach 250 to count as white.
    for (const Pixel& p : img.pixels) tinted += p.a > 16 && std::min({p.r, p.g, p.b}) < 250;
    EXPECT_EQ(tinted, 0) << file;
  }
}

}  // namespace
