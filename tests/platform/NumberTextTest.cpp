#include <gtest/gtest.h>

#include "platform/NumberText.h"

using namespace platform;

// The browser build writes and reads record files through the C library; a file must mean the
// same there as on the desktop, which uses std::to_chars and std::from_chars. (Past 2^53, where
// no count of the game goes, the standard way writes the double's exact digits instead.)
TEST(NumberText, TheCLibraryWayWritesAndReadsAsTheStandardOne) {
  for (double value : {0.0, 1.0, -3.0, 100.0, 1000.0, 2500.0, 2060.0, 1e15, 0.1, 0.001, 1.0 / 3, -0.015625,
                       123456789.0, 1e21, 1.5e22, 2.5e-7, 1e-5, 12345.678}) {
    std::string text = fixedNumberTextByPrintf(value);
    EXPECT_EQ(text, fixedNumberText(value));
    EXPECT_EQ(parseNumberTextByStrtod(text), value) << text;
    EXPECT_EQ(parseNumberText(text), value) << text;
  }
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"100", 100}, {"-7", -7}, {"0.5", 0.5}, {"1e3", 1000},
      {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"+1", std::nullopt},
      {"0x10", std::nullopt}, {"12abc", std::nullopt}, {"PLAYER", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseNumberTextByStrtod(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(parseNumberText(c.text), c.value) << '"' << c.text << '"';
  }
}
