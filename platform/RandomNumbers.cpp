#include "platform/RandomNumbers.h"

namespace platform {

// Multiply and reject (Lemire): the high half of a 32 x 32-bit product is uniform on 0..n-1
// once the few low halves that would favour some results are drawn again.
int RandomNumbers::draw(int n) {
  if (n < 2) return 1;
  const auto range = static_cast<std::uint32_t>(n);
  std::uint64_t product = std::uint64_t{next()} * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = std::uint64_t{next()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(product >> 32) + 1;
}

}  // namespace platform
