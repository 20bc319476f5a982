/*
 * Maps a value to its bucket and a bucket back to its highest value; in both, numbers below 128
 * pass through unchanged.
 */
#include "RankBuckets.h"

#include <bit>

namespace hexlume::server {

namespace {
constexpr int kMantissaBits = 7;
constexpr std::int64_t kPerDoubling = std::int64_t{1} << kMantissaBits;
}  // namespace

std::int64_t rankBucket(std::int64_t value) {
  if (value < kPerDoubling) return value;
  int exponent = std::bit_width(static_cast<std::uint64_t>(value)) - 1;  // >= kMantissaBits
  // Keeps the seven bits after the leading one: 1000 has exponent 9, 1000 >> 2 is 250, mantissa
  // 122, bucket 3 * 128 + 122 = 506.
  std::int64_t mantissa = (value >> (exponent - kMantissaBits)) & (kPerDoubling - 1);
  return (exponent - kMantissaBits + 1) * kPerDoubling + mantissa;
}

std::int64_t bucketHighest(std::int64_t bucket) {
  if (bucket < kPerDoubling) return bucket;
  int exponent = static_cast<int>(bucket / kPerDoubling) + kMantissaBits - 1;
  std::int64_t mantissa = bucket % kPerDoubling;
  // Bucket 506 starts at 250 << 2 = 1000 and holds four values, up to 1003.
  std::int64_t lowest = (kPerDoubling + mantissa) << (exponent - kMantissaBits);
  return lowest + (std::int64_t{1} << (exponent - kMantissaBits)) - 1;
}

}  // namespace hexlume::server
