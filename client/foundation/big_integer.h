#pragma once
// An arbitrary-precision signed integer for coins and coin rewards, stored and sent as decimal text.
// Division truncates towards zero; dividing by zero and converting out-of-range values fail with
// clear errors instead of stopping the program.
#include <gmpxx.h>

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace Zorbel::Base {

// Integer types a BigInteger converts from and compares with (not bool or character types).
template <class T>
concept BigIntegerOperand =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

class BigInteger {
 public:
  BigInteger() = default;
  template <BigIntegerOperand Integer>
  BigInteger(Integer value) : _value(ToMpz(value)) {}  // NOLINT: implicit like a built-in integer

  // The whole part of `value` (towards zero); fails with std::overflow_error for NaN or infinity.
  static BigInteger FromDouble(double value);

  // Decimal text with an optional sign and surrounding white space; fails with ZbException otherwise.
  static BigInteger Parse(std::string_view text);
  static bool TryParse(std::string_view text, BigInteger& result);

  // Decimal text, "-" for negatives.
  std::string ToString() const;
  // The same text into `text`, reusing its memory (no heap allocation once it has held as long a text).
  void WriteTo(std::string& text) const;
  // Decimal text with "," between groups of three digits ("1,234,567"), as the "N0" format gives.
  std::string ToGroupedString() const;

  int Sign() const { return sgn(_value); }
  bool IsZero() const { return sgn(_value) == 0; }

  // Fail with std::overflow_error when the value does not fit.
  int32_t ToInt32() const;
  int64_t ToInt64() const;
  explicit operator int32_t() const { return ToInt32(); }
  explicit operator int64_t() const { return ToInt64(); }
  // The nearest double (for display and ratios); very large values become infinity.
  double ToDouble() const;

  // Setting and adding a built-in integer work in place, without a big-number temporary: no heap
  // allocation while the value fits in the memory it already has.
  template <BigIntegerOperand Integer>
  BigInteger& operator=(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      _value = static_cast<long>(value);
    } else {
      _value = static_cast<unsigned long>(value);
    }
    return *this;
  }
  template <BigIntegerOperand Integer>
  BigInteger& operator+=(Integer value) {
    mpz_ptr self = _value.get_mpz_t();
    if constexpr (std::is_signed_v<Integer>) {
      const auto wide = static_cast<long>(value);
      const unsigned long magnitude = wide < 0 ? 0ul - static_cast<unsigned long>(wide) : static_cast<unsigned long>(wide);
      if (wide < 0) {
        mpz_sub_ui(self, self, magnitude);
      } else {
        mpz_add_ui(self, self, magnitude);
      }
    } else {
      mpz_add_ui(self, self, static_cast<unsigned long>(value));
    }
    return *this;
  }

  BigInteger operator-() const;
  BigInteger& operator+=(const BigInteger& other);
  BigInteger& operator-=(const BigInteger& other);
  BigInteger& operator*=(const BigInteger& other);
  // Truncates towards zero; fails with std::domain_error when `other` is zero.
  BigInteger& operator/=(const BigInteger& other);

  friend BigInteger operator+(BigInteger a, const BigInteger& b) { return a += b; }
  friend BigInteger operator-(BigInteger a, const BigInteger& b) { return a -= b; }
  friend BigInteger operator*(BigInteger a, const BigInteger& b) { return a *= b; }
  friend BigInteger operator/(BigInteger a, const BigInteger& b) { return a /= b; }

  friend bool operator==(const BigInteger& a, const BigInteger& b) { return cmp(a._value, b._value) == 0; }
  friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
    return cmp(a._value, b._value) <=> 0;
  }
  template <BigIntegerOperand Integer>
  friend bool operator==(const BigInteger& a, Integer b) {
    return a.CompareWith(b) == 0;
  }
  template <BigIntegerOperand Integer>
  friend std::strong_ordering operator<=>(const BigInteger& a, Integer b) {
    return a.CompareWith(b) <=> 0;
  }

  // The underlying GMP value, for operations not offered here.
  const mpz_class& Mpz() const { return _value; }

 private:
  explicit BigInteger(mpz_class value) : _value(std::move(value)) {}

  template <BigIntegerOperand Integer>
  static mpz_class ToMpz(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      return mpz_class(static_cast<long>(value));
    } else {
      return mpz_class(static_cast<unsigned long>(value));
    }
  }

  template <BigIntegerOperand Integer>
  int CompareWith(Integer value) const {
    if constexpr (std::is_signed_v<Integer>) {
      return cmp(_value, static_cast<long>(value));
    } else {
      return cmp(_value, static_cast<unsigned long>(value));
    }
  }

  mpz_class _value;
};

}  // namespace Zorbel::Base
