// Base64 as a replay travels in the game service's JSON: what is written reads back whole, and
// anything but standard padded base64, or more than the reader takes, is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/Base64.h"

namespace {

TEST(Base64, WhatIsWrittenReadsBackAndAnythingElseIsRefused) {
  for (const std::string& bytes : {std::string(), std::string("A"), std::string("AB"), std::string("ABC"),
                                  std::string("\0\xff\x80 replay\n", 11)}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(platform::fromBase64(platform::toBase64(bytes), 64), bytes);
  }
  EXPECT_EQ(platform::toBase64("\x01\x02"), "AQI=");
  struct Case {
    const char* what;
    std::string text;
    std::size_t limit;
  };
  const Case refused[] = {
      {"not a multiple of four", "AQI", 64},
      {"padding inside", "QQ==QUJD", 64},
      {"three padding signs", "Q===", 64},
      {"a line break", "AQID\nAQID", 64},
      {"the URL alphabet", "-_-_", 64},
      {"more than the reader takes", "AAECAwQF", 5},
  };
  for (const Case& c : refused) EXPECT_FALSE(platform::fromBase64(c.text, c.limit)) << c.what;
  EXPECT_EQ(platform::fromBase64("AAECAwQF", 6), std::string("\0\1\2\3\4\5", 6)) << "exactly the limit";
}

}  // namespace
