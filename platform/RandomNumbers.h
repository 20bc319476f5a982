#pragma once
// Whole numbers from 1 to n, uniformly, from a Mersenne twister. The engine's output is fixed by
// the language standard but the standard libraries map it onto a range each in their own way;
// this mapping is ours, so a seed draws the same numbers in the native and the browser builds.
#include <cstdint>
#include <random>

namespace platform {

class RandomNumbers {
 public:
  explicit RandomNumbers(std::uint32_t seed = 0) : engine_(seed) {}
  void reseed(std::uint32_t seed) { engine_.seed(seed); }
  // 1 for n below 2.
  int draw(int n);
  // A whole 32-bit number, for seeding another generator.
  std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

}  // namespace platform
