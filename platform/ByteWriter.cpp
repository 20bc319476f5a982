/*
 * Appends each value to one growing byte string without any mark of its kind, so a reader must ask
 * for the same kinds in the same order.
 */
#include "platform/ByteWriter.h"

#include <cstring>

namespace platform {

void ByteWriter::varint(std::uint64_t value) {
  // Low seven bits go first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
  while (value >= 0x80) {
    byte(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  byte(static_cast<std::uint8_t>(value));
}

void ByteWriter::signedVarint(std::int64_t value) {
  varint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

void ByteWriter::word32(std::uint32_t value) {
  for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteWriter::real(double value) {
  // memcpy rather than std::bit_cast: the browser build's standard library has no bit_cast.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  word32(static_cast<std::uint32_t>(bits));
  word32(static_cast<std::uint32_t>(bits >> 32));
}

void ByteWriter::text(std::string_view value) {
  varint(value.size());
  raw(value);
}

}  // namespace platform
