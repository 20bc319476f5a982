#pragma once
// Compact binary: whole numbers as little-endian base-128 varints (signed ones zigzagged, so
// that small magnitudes of either sign take one byte), fixed-width words and doubles as their
// IEEE bits, texts with their length first.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class ByteWriter {
 public:
  void varint(std::uint64_t value);
  void signedVarint(std::int64_t value);
  void byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void word32(std::uint32_t value);
  void real(double value);
  void text(std::string_view value);  // length, then the bytes
  void raw(std::string_view value) { bytes_.append(value); }

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

}  // namespace platform
