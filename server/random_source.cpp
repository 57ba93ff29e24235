/*
 * Draws uniform integers from a Mersenne Twister and maps them to closed, possibly negative
 * ranges.
 */
#include "server/random_source.h"

#include <array>
#include <stdexcept>
#include <string>

#include "server/crypto.h"

namespace Zorbel::Server {

int64_t RandomSource::UniformBetween(int64_t low, int64_t high) {
  if (low > high) throw std::invalid_argument("empty random range");
  const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  if (span == UINT64_MAX) return static_cast<int64_t>(UniformBelow(UINT64_MAX));
  // Unsigned arithmetic avoids signed overflow across zero: for -3 to 2 the span is 5, so a draw
  // below 6 is added to -3.
  return static_cast<int64_t>(static_cast<uint64_t>(low) + UniformBelow(span + 1));
}

Mt64RandomSource::Mt64RandomSource() {
  const std::string hex = RandomHex(32);
  std::array<uint32_t, 8> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Eight hex digits make one 32-bit word, so word 1 takes digits 8 to 15.
    words[i] = static_cast<uint32_t>(std::stoul(hex.substr(i * 8, 8), nullptr, 16));
  }
  std::seed_seq seq(words.begin(), words.end());
  _engine.seed(seq);
}

Mt64RandomSource::Mt64RandomSource(uint64_t seed) : _engine(seed) {}

uint64_t Mt64RandomSource::UniformBelow(uint64_t n) {
  if (n == 0) throw std::invalid_argument("UniformBelow needs a positive bound");
  // Reject the top part of the 64-bit range that would make some remainders more likely than others.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
  uint64_t value = _engine();
  while (value > limit) value = _engine();
  // For n = 10 the top six 64-bit values were rejected, leaving each remainder equally frequent.
  return value % n;
}

uint64_t ThreadLocalRandomSource::UniformBelow(uint64_t n) {
  // Created and seeded at a thread's first draw, so no lock is needed.
  thread_local Mt64RandomSource source;
  return source.UniformBelow(n);
}

}  // namespace Zorbel::Server
