// The small shared operations: circle hit test, shuffle, digit grouping, emptying lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>

#include "ui/Utilities.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

namespace {

using namespace hexlume;
using platform::Point;

struct HitCase {
  const char* what;
  std::optional<Point> a, b;
  double radius, xOffset, yOffset;
  bool hit;
};

TEST(HitTestCircle, HitsStrictlyInsideTheCircle) {
  const Point centre{100, 100};
  for (const auto& c : {
           HitCase{"the centre", centre, centre, 30, 0, 0, true},
           HitCase{"just inside", centre, Point{129.9, 100}, 30, 0, 0, true},
           HitCase{"exactly on the circle", centre, Point{130, 100}, 30, 0, 0, false},
           HitCase{"on the circle diagonally", centre, Point{118, 124}, 30, 0, 0, false},
           HitCase{"outside", centre, Point{100, 131}, 30, 0, 0, false},
           HitCase{"a wider radius", centre, Point{100, 131}, 40, 0, 0, true},
           HitCase{"moved by the offsets", centre, Point{150, 80}, 30, 50, -20, true},
           HitCase{"the offsets move it away", centre, centre, 30, 50, 0, false},
           HitCase{"no point a", std::nullopt, centre, 30, 0, 0, false},
           HitCase{"no point b", centre, std::nullopt, 30, 0, 0, false},
           HitCase{"a coordinate that is not a number", centre, Point{NAN, 100}, 30, 0, 0, false},
       }) {
    EXPECT_EQ(hitTestCircle(c.a, c.b, c.radius, c.xOffset, c.yOffset), c.hit) << c.what;
  }
  EXPECT_TRUE(hitTestCircle(centre, Point{129, 100})) << "the radius defaults to 30";
  EXPECT_FALSE(hitTestCircle(centre, Point{130, 100}));
}

struct ShuffleTest : ::testing::Test {
  platform::RandomNumbers p{11};
};

TEST_F(ShuffleTest, EveryOrderOfThreeIsEquallyLikely) {
  std::map<std::vector<int>, int> seen;
  for (int round = 0; round < 6000; ++round) {
    std::vector<int> list{1, 2, 3};
    ++seen[shuffleInPlace(list, p)];
  }
  ASSERT_EQ(seen.size(), 6u) << "every permutation occurs";
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
}

TEST_F(ShuffleTest, ShufflesInPlaceKeepingEveryElement) {
  std::vector<int> list(16);
  std::iota(list.begin(), list.end(), 1);
  std::vector<int>& result = shuffleInPlace(list, p);
  EXPECT_EQ(&result, &list);
  EXPECT_FALSE(std::is_sorted(list.begin(), list.end()));
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list.front(), 1);
  EXPECT_EQ(list.back(), 16);
  EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());

  std::vector<int> empty, one{7};
  EXPECT_TRUE(shuffleInPlace(empty, p).empty());
  EXPECT_EQ(shuffleInPlace(one, p), std::vector<int>{7});
}

TEST(ThousandsSeparators, GroupsDigitsByThree) {
  struct Case {
    long long value;
    const char* text;
  };
  for (const auto& [value, text] : {Case{0, "0"}, Case{100, "100"}, Case{999, "999"}, Case{1000, "1,000"},
                                    Case{123456, "123,456"}, Case{1234567, "1,234,567"}, Case{1000000, "1,000,000"},
                                    Case{-1234, "-1,234"}, Case{LLONG_MAX, "9,223,372,036,854,775,807"}}) {
    EXPECT_EQ(thousandsSeparators(value), text) << value;
    EXPECT_EQ(thousandsSeparators(std::to_string(value)), text) << "as digits: " << value;
  }
  EXPECT_EQ(thousandsSeparators(1234567, false), "1234567");
}

TEST(ThousandsSeparators, LeavesTextsThatAreNotWholeNumbersAsTheyAre) {
  for (const char* text : {"", "EMPTY", "12a456", "-", "1234.5", " 1234"})
    EXPECT_EQ(thousandsSeparators(std::string_view(text)), text);
}

struct ListRemovalTest : ::testing::Test {
  platform::headless::HeadlessPlatform app{platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR})};
  platform::Platform& p = app.platform();
  const std::size_t layers = p.stage().numChildren();
  std::shared_ptr<platform::Text> text(const std::string& t) {
    return p.display().newText(&p.stage(), t, 0, 0, "Futura-Light", 20);
  }
};

struct QueuedBadge {
  std::string id;
  std::shared_ptr<platform::DisplayObject> object;
};

TEST_F(ListRemovalTest, TextsLeaveTheScreenWithTheList) {
  std::vector<std::shared_ptr<platform::Text>> list{text("A"), text("B"), nullptr};
  removeAll(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(p.stage().numChildren(), layers) << "the texts are off the stage";
}

TEST_F(ListRemovalTest, PlainEntriesAreDropped) {
  std::vector<std::string> queue{"ach1", "ach2"};
  removeAll(queue);
  EXPECT_TRUE(queue.empty());
  std::vector<std::string> none;
  removeAll(none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ListRemovalTest, OnlyEntriesHoldingAnObjectGoWithTheirObjects) {
  auto a = text("A"), b = text("B");
  std::vector<QueuedBadge> list{{"a", a}, {"plain", nullptr}, {"b", b}};
  removeEntriesWithObjects(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, "plain");
  EXPECT_TRUE(a->removed());
  EXPECT_TRUE(b->removed());
}

TEST_F(ListRemovalTest, RemoveAllDropsEntriesButLeavesTheirObjects) {
  auto a = text("A");
  std::vector<QueuedBadge> list{{"a", a}, {"plain", nullptr}};
  removeAll(list);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(a->removed());
}

}  // namespace
