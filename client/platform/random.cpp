/*
 * Turns raw 32-bit draws into bounded integers and floats. Integers use rejection and a remainder,
 * while floats scale a fraction from value().
 */
#include "platform/random.h"

#include <algorithm>

namespace Zorbel::Platform {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // For Range(1, 7) the span is 6 and the limit 4294967292, so the top four draws are repeated; a
  // draw of 10 gives 1 + 10 % 6 = 5.
  uint64_t draw = Next();
  while (draw >= limit) draw = Next();
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = value();
  const float result = minInclusive + (maxInclusive - minInclusive) * t;
  // Rounding may overshoot a bound, and clamp needs its limits in ascending order.
  return std::clamp(result, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace Zorbel::Platform
