// Ranks without counting every better player: the best rows of a board are also counted per
// bucket of values, so that a rank is the sum of the buckets above the player's (a few thousand
// rows at most) plus a count inside his own bucket (the players within 1/128 of his value).
// The buckets are log-linear: every value below 128 is a bucket of its own, above that each
// doubling of the value is cut into 128 equal buckets.
#pragma once

#include <cstdint>

namespace hexlume::server {

std::int64_t rankBucket(std::int64_t value);
// The highest value that falls into the bucket.
std::int64_t bucketHighest(std::int64_t bucket);

}  // namespace hexlume::server
