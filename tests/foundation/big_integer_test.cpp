// BigInteger: decimal text both ways, truncating conversions and division, comparisons and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/big_integer.h"
#include "foundation/zb_exception.h"

using Zorbel::Base::BigInteger;
using Zorbel::Base::ZbException;

// Checks BigInteger through its public calls alone: values come in as decimal text, built-in
// integers or doubles, and results are read back as text, by comparison or by narrowing
// conversions. Inputs beyond 64 bits are given as text because no integer literal can hold them,
// so many later checks rest on Parse and ToString working. Each test builds its own values, so
// none depends on another having run.
TEST(BigIntegerTest, ParsesAndPrintsDecimalText) {
  struct Case {
    const char* text;
    const char* printed;
  };
  for (const Case& c : {Case{"0", "0"}, Case{"-0", "0"}, Case{"+42", "42"}, Case{"  123 \n", "123"},
                        Case{"000123", "123"}, Case{"-98765432109876543210", "-98765432109876543210"}}) {
    EXPECT_EQ(BigInteger::Parse(c.text).ToString(), c.printed) << c.text;
  }
  for (const char* bad : {"", " ", "-", "+-1", "12a", "1 2", "1.5", "0x10", "1e3"}) {
    // A refused text must leave the output argument as it was; the 7 planted before each attempt
    // would show a partly parsed value such as the 12 of "12a".
    BigInteger untouched(7);
    EXPECT_FALSE(BigInteger::TryParse(bad, untouched)) << '"' << bad << '"';
    EXPECT_EQ(untouched, 7);
  }
  try {
    BigInteger::Parse("12a");
    FAIL();
  } catch (const ZbException& error) {
    EXPECT_STREQ(error.what(), "\"12a\" is not a whole decimal number.");
  }
}

TEST(BigIntegerTest, GroupsDigitsInThrees) {
  struct Case {
    const char* text;
    const char* grouped;
  };
  // Groups are counted from the right and the sign is not a digit: 1234567 splits into 1, 234 and
  // 567. 999 and 1000 lie on either side of the first comma.
  for (const Case& c : {Case{"0", "0"}, Case{"999", "999"}, Case{"1000", "1,000"}, Case{"-1234567", "-1,234,567"},
                        Case{"123456789012", "123,456,789,012"}}) {
    EXPECT_EQ(BigInteger::Parse(c.text).ToGroupedString(), c.grouped);
  }
}

TEST(BigIntegerTest, ArithmeticTruncatesTowardsZeroAndStaysExact) {
  const BigInteger big = BigInteger::Parse("9223372036854775807");  // int64 max
  EXPECT_EQ((big + 1).ToString(), "9223372036854775808");
  // The square of 2^63 - 1 is 2^126 - 2^64 + 1, far past 64 bits, so a single lost carry would
  // change the digits.
  EXPECT_EQ((big * big).ToString(), "85070591730234615847396907784232501249");
  EXPECT_EQ((BigInteger(10) - 25).ToString(), "-15");
  EXPECT_EQ(BigInteger(7) / 2, 3);
  // The exact quotient is -3.5; rounding down would give -4. The next line moves the sign to the
  // divisor and must agree.
  EXPECT_EQ(BigInteger(-7) / 2, -3);
  EXPECT_EQ(BigInteger(7) / -2, -3);
  EXPECT_EQ(-BigInteger(5), -5);
  EXPECT_EQ(BigInteger(3) * 4, 12);
  EXPECT_THROW(BigInteger(1) / 0, std::domain_error);
}

TEST(BigIntegerTest, AddingAndSettingBuiltInIntegersInPlaceMatchTheBigNumberSums) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* start;
    int64_t added;
  };
  // The sums cross zero (5 - 7 = -2), leave the int64 range by one (-1 + kMin, 1 + kMax) or start
  // outside it. kMin matters because its magnitude, 2^63, does not fit in an int64_t.
  for (const Case& c : {Case{"5", -7}, Case{"-5", 7}, Case{"0", kMin}, Case{"-1", kMin}, Case{"1", kMax},
                        Case{"-98765432109876543210", kMax}, Case{"98765432109876543210", kMin}}) {
    BigInteger inPlace = BigInteger::Parse(c.start);
    inPlace += c.added;
    EXPECT_EQ(inPlace, BigInteger::Parse(c.start) + BigInteger(c.added)) << c.start << " + " << c.added;
  }
  BigInteger unsignedSum(-1);
  // -1 + (2^64 - 1) is 2^64 - 2. If the addend were taken as signed it would be -1 and the sum -2.
  unsignedSum += std::numeric_limits<uint64_t>::max();
  EXPECT_EQ(unsignedSum.ToString(), "18446744073709551614");
  BigInteger set = BigInteger::Parse("-98765432109876543210");
  set = kMin;
  EXPECT_EQ(set.ToString(), "-9223372036854775808");
  set = 0u;
  EXPECT_TRUE(set.IsZero());
}

TEST(BigIntegerTest, WriteToReplacesTheTextWhateverItHeldBefore) {
  // One string is reused on purpose: it shrinks from 21 characters to one for "0", so a leftover
  // tail or an append would show.
  std::string text = "a much longer text than the number's";
  for (const char* number : {"-98765432109876543210", "0", "42", "-7"}) {
    BigInteger::Parse(number).WriteTo(text);
    EXPECT_EQ(text, number);
  }
}

TEST(BigIntegerTest, FromDoubleDropsTheFraction) {
  EXPECT_EQ(BigInteger::FromDouble(2.9), 2);
  EXPECT_EQ(BigInteger::FromDouble(-2.9), -2);
  // 1e20 is exactly representable as a double but exceeds 2^64, so the conversion cannot go
  // through a 64-bit integer.
  EXPECT_EQ(BigInteger::FromDouble(1e20).ToString(), "100000000000000000000");
  EXPECT_THROW(BigInteger::FromDouble(std::nan("")), std::overflow_error);
  EXPECT_THROW(BigInteger::FromDouble(INFINITY), std::overflow_error);
}

TEST(BigIntegerTest, ComparesWithZeroAndSixtyFourBitIntegers) {
  const BigInteger coins = BigInteger::Parse("5000000000");
  EXPECT_GT(coins, 0);
  // Cut to 32 bits, 5000000000 would become 705032704 and this comparison would fail.
  EXPECT_GT(coins, std::numeric_limits<int32_t>::max());
  EXPECT_LT(coins, int64_t{5000000001});
  EXPECT_EQ(coins, int64_t{5000000000});
  EXPECT_LT(BigInteger(-1), 0u) << "unsigned comparisons are not wrapped";
  EXPECT_GT(BigInteger::Parse("18446744073709551616"), std::numeric_limits<uint64_t>::max());
  EXPECT_TRUE(BigInteger().IsZero());
  EXPECT_EQ(BigInteger(-3).Sign(), -1);
  EXPECT_LT(BigInteger(2), BigInteger(3));
}

TEST(BigIntegerTest, NarrowingConversionsRefuseValuesThatDoNotFit) {
  EXPECT_EQ(BigInteger(-2147483647 - 1).ToInt32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(static_cast<int32_t>(BigInteger(12345)), 12345);
  EXPECT_THROW(BigInteger(int64_t{2147483648}).ToInt32(), std::overflow_error);
  EXPECT_EQ(BigInteger(std::numeric_limits<int64_t>::min()).ToInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_THROW(BigInteger::Parse("9223372036854775808").ToInt64(), std::overflow_error);
  EXPECT_DOUBLE_EQ(BigInteger::Parse("123456789012345678901234567890").ToDouble(), 1.2345678901234568e29);
  EXPECT_TRUE(std::isinf(BigInteger::Parse("1" + std::string(400, '0')).ToDouble()));
}
