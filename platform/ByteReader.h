#pragma once
// Reads what ByteWriter writes, never past its end: the first read that does not fit (the
// bytes run out, a varint runs over ten bytes or out of range, a text is longer than asked)
// fails the reader, and every later read gives zero. The caller checks ok() once at the end of
// a step and names the problem.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t varint(std::uint64_t max = UINT64_MAX);
  std::int64_t signedVarint(std::int64_t limit);  // fails beyond -limit..limit
  std::uint8_t byte();
  std::uint32_t word32();
  double real();
  std::string text(std::size_t maxLength);
  std::string_view raw(std::size_t length);

  bool ok() const { return ok_; }
  void fail() { ok_ = false; }
  bool atEnd() const { return position_ == bytes_.size(); }
  std::size_t position() const { return position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace platform
