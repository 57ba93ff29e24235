#pragma once
// The price of the next purchase of an item, exactly as the backend charges it: the multiplier
// floor((1 + tax)^count * 100) is computed in single precision and kept as a whole number (at most
// 2^31 - 1), then price * multiplier / 100 in 64-bit integers, truncating. With price 1000 and tax 0.1
// the first five purchases cost 1000, 1100, 1210, 1330, 1460.
#include <cstdint>

#include "foundation/big_integer.h"

Zorbel::Base::BigInteger CalculatePriceWithTax(int64_t price, float tax, int32_t count);
