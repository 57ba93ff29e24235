#pragma once
// The generator behind every outcome draw: a 64-bit Mersenne Twister seeded from the operating system,
// with rejection sampling so that a draw below n has no modulo bias.
#include <cstdint>
#include <random>

namespace Zorbel::Server {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform integer in [0, n); n must be at least 1.
  virtual uint64_t UniformBelow(uint64_t n) = 0;
  // A uniform integer in [low, high] (both included); low must not exceed high.
  int64_t UniformBetween(int64_t low, int64_t high);
};

class Mt64RandomSource : public RandomSource {
 public:
  Mt64RandomSource();                        // seeded with 256 bits from the operating system
  explicit Mt64RandomSource(uint64_t seed);  // reproducible, for tests and the simulator
  uint64_t UniformBelow(uint64_t n) override;

 private:
  std::mt19937_64 _engine;
};

// A thread-safe source for the server: each thread draws from its own OS-seeded generator.
class ThreadLocalRandomSource : public RandomSource {
 public:
  uint64_t UniformBelow(uint64_t n) override;
};

}  // namespace Zorbel::Server
