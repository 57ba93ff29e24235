#pragma once
// Seeded uniform random numbers. The same seed gives the same numbers on every machine.
#include <cstdint>
#include <random>

namespace Zorbel::Platform {

class Random {
 public:
  explicit Random(uint32_t seed = 0) { InitState(seed); }

  // Restarts the sequence from `seed`.
  void InitState(uint32_t seed) { _engine.seed(seed); }
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive] (the bounds may come in either order).
  float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  float value();

 private:
  uint32_t Next() { return static_cast<uint32_t>(_engine()); }
  std::mt19937 _engine;
};

}  // namespace Zorbel::Platform
