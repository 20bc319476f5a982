// The value buckets behind the ranks: they must follow the values' order and meet without gaps,
// or a rank summed from them would skip or double players.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RankBuckets.h"

namespace hexlume::server {
namespace {

TEST(RankBuckets, FollowTheValuesAndMeetWithoutGaps) {
  std::vector<std::int64_t> values;
  for (int power = 0; power <= 27; ++power) {  // up to past the highest score, 10^8
    std::int64_t edge = std::int64_t{1} << power;
    for (std::int64_t near : {edge - 2, edge - 1, edge, edge + 1, edge + 2, edge + edge / 3}) {
      if (near >= 0) values.push_back(near);
    }
  }
  for (std::int64_t v = 0; v < 1000; ++v) values.push_back(v);
  values.push_back(100000000);
  std::sort(values.begin(), values.end());
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::int64_t v = values[i], bucket = rankBucket(v);
    EXPECT_GE(bucketHighest(bucket), v) << v;
    EXPECT_EQ(rankBucket(bucketHighest(bucket)), bucket) << v;
    EXPECT_EQ(rankBucket(bucketHighest(bucket) + 1), bucket + 1) << "the next value opens the next bucket: " << v;
    if (i > 0) {
      EXPECT_LE(rankBucket(values[i - 1]), bucket) << v;
    }
  }
  EXPECT_LT(rankBucket(100000000), 4000) << "few enough buckets to sum";
  EXPECT_EQ(rankBucket(127), 127);
  EXPECT_NE(rankBucket(1 << 20), rankBucket((1 << 20) + (1 << 13))) << "1/128 of the value apart";
}

}  // namespace
}  // namespace hexlume::server
