// Composite formatting: placeholders, number formats, date formats and malformed patterns.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "foundation/text_format.h"
#include "foundation/zb_exception.h"

using Zorbel::Base::BigInteger;
using Zorbel::Base::Format;
using Zorbel::Base::FormatValue;
using Zorbel::Base::ZbException;

TEST(TextFormatTest, PlaceholdersEscapesAndAlignment) {
  EXPECT_EQ(Format("gap is {0} recharge interval is {1}", 3, 300.5), "gap is 3 recharge interval is 300.5");
  EXPECT_EQ(Format("{1}{0}{1}", "a", std::string("b")), "bab");
  // Read from the left, "{{" gives a brace, {0} gives True and "}}" gives the closing brace.
  EXPECT_EQ(Format("{{{0}}}", true), "{True}");
  EXPECT_EQ(Format("symbol {0}", 'V'), "symbol V");
  // Floats print with their own short digits; widened to double first, 0.1f would show as
  // 0.10000000149.
  EXPECT_EQ(Format("volume {0} of {1}", 0.1f, 2.3f), "volume 0.1 of 2.3");
  // A positive width pads on the left and a negative one on the right, here to five characters.
  EXPECT_EQ(Format("[{0,5}|{0,-5}]", 42), "[   42|42   ]");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
}

TEST(TextFormatTest, NumberFormats) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const BigInteger big = BigInteger::Parse("-1234567890123");
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A 0 forces a digit while #
  // drops it, so zero under "#" is empty text. The quoted percent sign is plain text and does not
  // scale the number.
  for (const Case& c : {
           Case{FormatValue(3, "00"), "03"},
           Case{FormatValue(123, "00"), "123"},
           Case{Format("value_{0:00}", 1), "value_01"},
           Case{FormatValue(1234567, "N0"), "1,234,567"},
           Case{FormatValue(big, "N0"), "-1,234,567,890,123"},
           Case{FormatValue(2.5, "N0"), "3"},
           Case{FormatValue(-2.5, "N0"), "-3"},
           Case{FormatValue(1234.5678, "N"), "1,234.57"},
           Case{FormatValue(0.5, "F3"), "0.500"},
           Case{FormatValue(-7, "D3"), "-007"},
           Case{FormatValue(big, "D"), "-1234567890123"},
           Case{FormatValue(1234567, "#,##0"), "1,234,567"},
           Case{FormatValue(0.25, "0.0#"), "0.25"},
           Case{FormatValue(0.2, "0.0#"), "0.2"},
           Case{FormatValue(5, "x00'%'"), "x05%"},
           Case{FormatValue(0, "#"), ""},
           Case{FormatValue(7u, "000"), "007"},
       }) {
    // All texts are built before the first comparison, so an exception from one case ends the test
    // with none compared.
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(TextFormatTest, DateFormatsOfCalendarFieldsAndTimePoints) {
  std::tm time{};
  // The C fields count years from 1900, months from 0 and weekdays from Sunday as 0, so these
  // values mean Monday, 5 January 2026.
  time.tm_year = 2026 - 1900;
  time.tm_mon = 0;
  time.tm_mday = 5;
  time.tm_hour = 15;
  time.tm_min = 4;
  time.tm_sec = 9;
  time.tm_wday = 1;
  EXPECT_EQ(Format("current time {0:MM/dd/yyyy HH:mm:ss}", time), "current time 01/05/2026 15:04:09");
  // The blank after the colon belongs to the date format, which is why two blanks appear in the
  // result.
  EXPECT_EQ(Format("fire time {0: MM/dd/yyyy HH:mm:ss}", time), "fire time  01/05/2026 15:04:09");
  EXPECT_EQ(FormatValue(time, "dddd d MMMM yy, h:mm tt"), "Monday 5 January 26, 3:04 PM");
  // Quotes and a backslash both make letters literal; unescaped, the last h would print the hour
  // again.
  EXPECT_EQ(FormatValue(time, "'at' HH\\h"), "at 15h");

  // Time points show local time: compare with the same instant broken down by the C library.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  EXPECT_EQ(FormatValue(now, "yyyy-MM-dd HH:mm:ss"), FormatValue(local, "yyyy-MM-dd HH:mm:ss"));
}

TEST(TextFormatTest, DurationsPrintDaysHoursMinutesSeconds) {
  using namespace std::chrono;
  EXPECT_EQ(Format("time until full {0}", minutes(95) + seconds(7)), "time until full 01:35:07");
  // 50 hours are 2 days and 2 hours, and the fraction has seven digits, so 250 ms prints as
  // 2500000.
  EXPECT_EQ(FormatValue(hours(50) + milliseconds(250), ""), "2.02:00:00.2500000");
  // One sign covers the whole duration; the parts themselves print without one.
  EXPECT_EQ(FormatValue(-seconds(61), ""), "-00:01:01");
}

TEST(TextFormatTest, MalformedPatternsAndUnsupportedFormatsFailClearly) {
  // One argument is supplied, so the failures come from the syntax and not from a missing value.
  for (const char* pattern : {"{", "}", "{0", "{a}", "{}", "{0,x}", "{ 0}"}) {
    EXPECT_THROW(Format(pattern, 1), ZbException) << pattern;
  }
  // Caught by hand because the message is checked too. Its first 1 is an index from 0, meaning the
  // second argument; the other 1 is a count.
  try {
    Format("{0} and {1}", 1);
    FAIL();
  } catch (const ZbException& error) {
    EXPECT_STREQ(error.what(), "The pattern \"{0} and {1}\" asks for argument 1 but 1 were given.");
  }
  EXPECT_THROW(FormatValue(1.5, "D"), ZbException);
  EXPECT_THROW(FormatValue("text", "N0"), ZbException);
  // A letter may stand before the digits, as in "x00" above, but not between two digit places.
  EXPECT_THROW(FormatValue(5, "0x0"), ZbException);
}
