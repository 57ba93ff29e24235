/*
 * Shortens a whole number by cutting its decimal text. ShortenValue has GMP write the digits, sets
 * a minus sign aside, passes the rest to ShortenDigits and puts the sign back in front.
 */
#include "presentation/number_shortening.h"

#include <gmp.h>

namespace {

// Appends `digits` with "," between groups of three, counted from the right.
void AppendGrouped(std::string_view digits, std::string& out) {
  const std::size_t length = digits.size();
  for (std::size_t i = 0; i < length; ++i) {
    // For "12345" the comma falls at i = 2, where three digits remain. The i > 0 test keeps one
    // from leading "123456".
    if (i > 0 && (length - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
}

}  // namespace

void ShortenDigits(std::string_view digits, int maxLength, const std::vector<char>& abbreviations, std::string& out) {
  // `digits` must not be a view into `out`, which is emptied before the digits are read.
  out.clear();
  const auto length = static_cast<int>(digits.size());
  if (length <= maxLength || maxLength < 1) {
    AppendGrouped(digits, out);
    return;
  }
  int integerLength = length;
  int suffix = -1;
  // "1234567" with a limit of 3 goes from 7 to 4 to 1 whole digit and takes the second suffix; two
  // fraction digits then give "1.23" before it.
  while (integerLength > maxLength && integerLength > 3 && suffix + 1 < static_cast<int>(abbreviations.size())) {
    integerLength -= 3;
    ++suffix;
  }
  const int fractionLength = integerLength >= maxLength ? 0 : maxLength - integerLength;
  AppendGrouped(digits.substr(0, static_cast<std::size_t>(integerLength)), out);
  if (fractionLength > 0) {
    out.push_back('.');
    out.append(digits.substr(static_cast<std::size_t>(integerLength), static_cast<std::size_t>(fractionLength)));
  }
  if (suffix >= 0) out.push_back(abbreviations[static_cast<std::size_t>(suffix)]);
}

void ShortenValue(const Zorbel::Base::BigInteger& value, int maxLength, const std::vector<char>& abbreviations,
                  std::string& digits, std::string& out) {
  const mpz_srcptr raw = value.Mpz().get_mpz_t();
  // mpz_sizeinbase may answer one more than the digit count; room for a sign and the terminator.
  digits.resize(mpz_sizeinbase(raw, 10) + 2);
  mpz_get_str(digits.data(), 10, raw);
  // The view ends at the terminator, leaving out the spare room in the buffer.
  const std::string_view written(digits.c_str());
  const bool negative = !written.empty() && written.front() == '-';
  // The sign is removed first, or it would count as a digit against maxLength.
  ShortenDigits(negative ? written.substr(1) : written, maxLength, abbreviations, out);
  if (negative) out.insert(out.begin(), '-');
}
