/*
 * Implements BigInteger's text conversion, range-checked narrowing and arithmetic on a GMP
 * integer. Inputs that GMP has no answer for, or would silently cut down, are tested first and
 * turned into exceptions. The other text forms and the error messages build on WriteTo, through
 * ToString.
 */
#include "foundation/big_integer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "foundation/zb_exception.h"

namespace Zorbel::Base {
namespace {

// Built-in values pass through GMP's `long` interfaces, so a 32-bit long would cut 64-bit values
// short.
static_assert(sizeof(long) == sizeof(int64_t), "BigInteger expects 64-bit long");

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Inserts `separator` between groups of three digits of a decimal text (with optional leading "-").
std::string GroupDigits(const std::string& digits, char separator) {
  const std::size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  std::string grouped = digits.substr(0, start);
  const std::size_t count = digits.size() - start;
  for (std::size_t i = 0; i < count; ++i) {
    // A separator goes in wherever a multiple of three digits remains: "-1234567" has seven
    // digits, so commas come before the second and fifth, giving "-1,234,567".
    if (i > 0 && (count - i) % 3 == 0) grouped.push_back(separator);
    grouped.push_back(digits[start + i]);
  }
  return grouped;
}

}  // namespace

BigInteger BigInteger::FromDouble(double value) {
  // GMP has no such values, so this test must come before the conversion.
  if (!std::isfinite(value)) throw std::overflow_error("A BigInteger cannot hold NaN or infinity.");
  return BigInteger(mpz_class(std::trunc(value)));
}

bool BigInteger::TryParse(std::string_view text, BigInteger& result) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  std::string digits(text.substr(begin, end - begin));
  std::size_t first = 0;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) first = 1;
  // Refuses empty text and a lone sign, which also makes reading digits[0] below valid. `result`
  // is untouched on every false answer.
  if (first == digits.size()) return false;
  // GMP's own parser skips white space between digits, so "1 2" has to be refused here.
  for (std::size_t i = first; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
  }
  // GMP accepts a leading "-" but not a "+".
  if (digits[0] == '+') digits.erase(0, 1);
  result._value.set_str(digits, 10);
  return true;
}

BigInteger BigInteger::Parse(std::string_view text) {
  BigInteger result;
  if (!TryParse(text, result)) throw ZbException("\"" + std::string(text) + "\" is not a whole decimal number.");
  return result;
}

std::string BigInteger::ToString() const {
  std::string text;
  WriteTo(text);
  return text;
}

void BigInteger::WriteTo(std::string& text) const {
  // Room for every digit, the sign and the terminating zero GMP writes.
  text.resize(mpz_sizeinbase(_value.get_mpz_t(), 10) + 2);
  mpz_get_str(text.data(), 10, _value.get_mpz_t());
  // The size estimate for base 10 can be one too high and includes spare room, so the real length
  // comes from the terminating zero.
  text.resize(std::strlen(text.c_str()));
}

std::string BigInteger::ToGroupedString() const { return GroupDigits(ToString(), ','); }

int32_t BigInteger::ToInt32() const {
  if (cmp(_value, std::numeric_limits<int32_t>::min()) < 0 || cmp(_value, std::numeric_limits<int32_t>::max()) > 0) {
    throw std::overflow_error(ToString() + " does not fit in a 32-bit integer.");
  }
  // get_si keeps only the low bits of a larger value, so the range check has to come first.
  return static_cast<int32_t>(_value.get_si());
}

int64_t BigInteger::ToInt64() const {
  if (!_value.fits_slong_p()) throw std::overflow_error(ToString() + " does not fit in a 64-bit integer.");
  return _value.get_si();
}

double BigInteger::ToDouble() const {
  // get_d truncates towards zero and wraps for huge values; go through text for a correctly rounded
  // double that saturates at infinity.
  if (mpz_sizeinbase(_value.get_mpz_t(), 2) <= 53) return _value.get_d();
  return std::strtod(ToString().c_str(), nullptr);
}

BigInteger BigInteger::operator-() const { return BigInteger(mpz_class(-_value)); }

BigInteger& BigInteger::operator+=(const BigInteger& other) {
  _value += other._value;
  return *this;
}

BigInteger& BigInteger::operator-=(const BigInteger& other) {
  _value -= other._value;
  return *this;
}

BigInteger& BigInteger::operator*=(const BigInteger& other) {
  _value *= other._value;
  return *this;
}

BigInteger& BigInteger::operator/=(const BigInteger& other) {
  // GMP stops the program on a zero divisor, so it must not get that far.
  if (other.IsZero()) throw std::domain_error("Attempted to divide " + ToString() + " by zero.");
  // The quotient drops its fraction, so -7 / 2 gives -3. GMP allows the result to overlap its
  // operands, which makes working in place valid.
  mpz_tdiv_q(_value.get_mpz_t(), _value.get_mpz_t(), other._value.get_mpz_t());
  return *this;
}

}  // namespace Zorbel::Base
