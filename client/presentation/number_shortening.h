#pragma once
// The shortening rule for coin amounts, as exact text work on decimal digits (never rounding).
//
// With L digits and a most-digits-shown M: when L <= M, or M < 1, the whole amount is shown with
// "," between groups of three digits. Otherwise the last three digits are dropped, and the next
// suffix taken, while the integer part is longer than M and a next suffix exists; the integer part
// is followed by "." and as many of the dropped digits as make M digits in all (none when the integer
// part already has M or more), then the suffix. Suffix i stands for 1000 to the power i + 1.
// With M = 4 and the suffixes K, M, B: 999 -> "999", 1234 -> "1,234", 1234567 -> "1,234K",
// 12345678 -> "12.34M", 123456789 -> "123.4M", 10000 -> "10.00K", 999999 -> "999.9K"; a 16-digit
// amount keeps 7 digits and "B".
// Choice: at least one whole digit always stays, so three digits are dropped only from an integer
// part longer than three (with M = 1, "123" stays "123" and "1234" shows "1K").
#include <string>
#include <string_view>
#include <vector>

#include "foundation/big_integer.h"

// Writes the shortened form of `digits` (decimal digits without sign or leading zeros) into `out`,
// replacing its contents; reuses `out`'s storage, so a buffer of enough capacity is not reallocated.
void ShortenDigits(std::string_view digits, int maxLength, const std::vector<char>& abbreviations, std::string& out);

// Shortens a value: a negative one shows "-" before its shortened magnitude. `digits` is a reused
// scratch buffer for the value's decimal digits; neither buffer is reallocated once large enough.
void ShortenValue(const Zorbel::Base::BigInteger& value, int maxLength, const std::vector<char>& abbreviations,
                  std::string& digits, std::string& out);
