/*
 * Turns a base price into a taxed one, passing from float to integers at the floored percent
 * multiplier.
 */
#include "park/park_price.h"

#include <cmath>

Zorbel::Base::BigInteger CalculatePriceWithTax(int64_t price, float tax, int32_t count) {
  const float rise = std::pow(1.0f + tax, static_cast<float>(count)) * 100.0f;
  // The limit is tested before the cast, because a float beyond the integer range has no defined
  // conversion.
  const int64_t multiplier = rise >= 2147483647.0f ? 2147483647 : static_cast<int64_t>(std::floor(rise));
  return Zorbel::Base::BigInteger(price * multiplier / 100);
}
