/*
 * Reads numbers and text one after another from a run of bytes. The first failure clears ok_, and
 * from then on the reads return zero or empty, so a caller can read several values and check once.
 */
#include "platform/ByteReader.h"

#include <cstring>

namespace platform {

std::uint8_t ByteReader::byte() {
  if (!ok_ || position_ >= bytes_.size()) {
    ok_ = false;
    return 0;
  }
  return static_cast<std::uint8_t>(bytes_[position_++]);
}

// Seven bits a byte, lowest first, the high bit meaning more follows: AC 02 gives 44 + (2 << 7) =
// 300.
std::uint64_t ByteReader::varint(std::uint64_t max) {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    std::uint8_t b = byte();
    if (!ok_) return 0;
    // The tenth byte holds the one bit left of 64; anything more is no varint of ours.
    if (shift == 63 && b > 1) break;
    value |= std::uint64_t{b & 0x7Fu} << shift;
    if (!(b & 0x80)) {
      if (value <= max) return value;
      break;
    }
  }
  ok_ = false;
  return 0;
}

// The lowest bit carries the sign, so 3 decodes to 1 ^ -1 = -2 and 4 to 2.
std::int64_t ByteReader::signedVarint(std::int64_t limit) {
  std::uint64_t z = varint();
  auto value = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
  if (!ok_ || value > limit || value < -limit) {
    ok_ = false;
    return 0;
  }
  return value;
}

std::uint32_t ByteReader::word32() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{byte()} << (8 * i);
  return ok_ ? value : 0;
}

double ByteReader::real() {
  std::uint64_t low = word32();
  std::uint64_t high = word32();
  if (!ok_) return 0;
  // memcpy rather than std::bit_cast: the browser build's standard library has no bit_cast.
  const std::uint64_t bits = low | (high << 32);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string_view ByteReader::raw(std::size_t length) {
  // Comparing with what is left, rather than adding length to position_, cannot overflow on a huge
  // length.
  if (!ok_ || length > bytes_.size() - position_) {
    ok_ = false;
    return {};
  }
  std::string_view out = bytes_.substr(position_, length);
  position_ += length;
  return out;
}

std::string ByteReader::text(std::size_t maxLength) {
  // A length above maxLength clears ok_, so raw() then returns nothing and the text is empty.
  auto length = varint(maxLength);
  return std::string(raw(static_cast<std::size_t>(length)));
}

}  // namespace platform
