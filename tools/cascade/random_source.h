#pragma once
// Seeded random numbers that come out the same on every platform and standard library: the 64-bit Mersenne
// Twister is fully specified, and the bounded draws below are our own (the standard distributions are not).

#include <cstdint>
#include <random>

namespace Zorbel::Content {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed) : _engine(seed) {}

  // Uniform in [0, bound), without modulo bias; bound must be above 0.
  uint64_t Below(uint64_t bound) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t value = _engine();
    while (value >= limit) {
      value = _engine();
    }
    return value % bound;
  }

  int Index(std::size_t count) { return static_cast<int>(Below(count)); }

  // True with probability p.
  bool Chance(double p) { return static_cast<double>(_engine() >> 11) * 0x1.0p-53 < p; }

 private:
  std::mt19937_64 _engine;
};

}  // namespace Zorbel::Content
