#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ImageHeader.h"

using platform::readImageHeader;

// Images are laid out from their headers while their pixels are decoded elsewhere: the header
// must tell the same size as the decoder, and call an image opaque only when it is.
TEST(ImageHeader, EveryShippedImageMeasuresAsItDecodes) {
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(HEXLUME_ASSET_DIR)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".png" && ext != ".jpg") continue;
    std::string path = entry.path().string();
    auto header = readImageHeader(path);
    ASSERT_TRUE(header) << path;
    SDL_Surface* decoded = IMG_Load(path.c_str());
    ASSERT_NE(decoded, nullptr) << path;
    EXPECT_EQ(header->width, decoded->w) << path;
    EXPECT_EQ(header->height, decoded->h) << path;
    if (header->opaque) {
      EXPECT_EQ(decoded->format->Amask, 0u) << path << " has an alpha channel";
    }
    SDL_FreeSurface(decoded);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// The browser build ships the images as WebP, made by cwebp as web/pack-assets.sh makes them,
// and one lossy image with alpha, which WebP stores in its extended form.
TEST(ImageHeader, WebpCopiesMeasureAsTheyDecode) {
  if (std::system("cwebp -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "cwebp is not installed (Debian package webp)";
  auto dir = std::filesystem::path(::testing::TempDir()) / "hexlume-webp-headers";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* image;
    const char* options;
    bool opaque;
  } cases[] = {
      {"img/bg.jpg", "-q 80 -m 6", true},                     // lossy
      {"img/heartGhost.png", "-lossless -z 9 -exact", false},  // lossless with alpha
      {"img/bg.jpg", "-lossless", true},                      // lossless, every pixel covering
      {"img/kreis-voll.png", "-q 80", false},                  // lossy with alpha
  };
  for (const auto& c : cases) {
    const std::string source = std::string(HEXLUME_ASSET_DIR) + "/" + c.image;
    const std::string webp = (dir / "copy.webp").string();
    const std::string command = "cwebp -quiet " + std::string(c.options) + " '" + source + "' -o '" + webp + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto header = readImageHeader(webp);
    ASSERT_TRUE(header) << command;
    SDL_Surface* decoded = IMG_Load(webp.c_str());
    ASSERT_NE(decoded, nullptr) << command << ": " << IMG_GetError();
    EXPECT_EQ(header->width, decoded->w) << command;
    EXPECT_EQ(header->height, decoded->h) << command;
    EXPECT_EQ(header->opaque, c.opaque) << command;
    SDL_FreeSurface(decoded);
  }
}

TEST(ImageHeader, OtherFilesHaveNoHeader) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "hexlume-headers";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"text.png", "not an image at all"},
      {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIH", 14)},
      {"cut.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10)},
      {"empty.jpg", ""},
      {"cut.webp", std::string("RIFF\x10\0\0\0WEBPVP8L", 16)},
      {"riff.webp", std::string("RIFF\x1e\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0", 36)},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
    EXPECT_FALSE(readImageHeader((dir / c.file).string())) << c.file;
  }
  EXPECT_FALSE(readImageHeader((dir / "missing.png").string()));
}
