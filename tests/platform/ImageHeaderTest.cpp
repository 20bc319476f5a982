#include <gtest/gtest.h>

#include <SDL_image.h>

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
  };
  for (const auto& c : cases) {
    std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
    EXPECT_FALSE(readImageHeader((dir / c.file).string())) << c.file;
  }
  EXPECT_FALSE(readImageHeader((dir / "missing.png").string()));
}
