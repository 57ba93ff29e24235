// Unix milliseconds and the JSON array wrapper of the park save.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/json_helper.h"
#include "foundation/zb_date_time.h"

using Zorbel::Base::DateTime;
using Zorbel::Base::ZbDateTime;
using Zorbel::Base::ZbException;

// The cast cuts towards zero on both sides of the epoch, so times before 1970 give negative counts
// that are rounded up, not down.
TEST(ZbDateTimeTest, CountsWholeMillisecondsSinceNineteenSeventyTowardsZero) {
  using namespace std::chrono;
  EXPECT_EQ(ZbDateTime::GetEpochTime(sys_days{1970y / 1 / 1} + seconds(1)), 1000);
  // 23 December 2026, 17:00 UTC; the result needs 64 bits, as it is far above the 32-bit limit of
  // 2147483647.
  EXPECT_EQ(ZbDateTime::GetEpochTime(sys_days{2026y / 12 / 23} + hours(17)), 1798045200000);
  EXPECT_EQ(ZbDateTime::GetEpochTime(ZbDateTime::UnixEpoch + microseconds(1999)), 1);
  // -1999 microseconds are -1.999 ms, which truncates to -1; a floor would give -2.
  EXPECT_EQ(ZbDateTime::GetEpochTime(ZbDateTime::UnixEpoch - microseconds(1999)), -1);

  const int64_t before = ZbDateTime::GetEpochTime(system_clock::now());
  const int64_t now = ZbDateTime::EpochNow();
  EXPECT_GE(now, before);
  // The wide bound leaves room for a slow machine, while a clock counting in other units would
  // still fall outside one of the two checks.
  EXPECT_LT(now - before, 60000);
}

TEST(JsonHelperTest, WritesTheCompactArrayWrapperAndReadsItBack) {
  // The empty entry must keep its place in the list, and the last one mixes a non-ASCII letter,
  // written out as it is, with a quote that needs escaping.
  const std::vector<std::string> blocks{"1_2", "", "3_1", "é\"q"};
  const std::string json = JsonHelper::arrayToJson(blocks);
  EXPECT_EQ(json, "{\"array\":[\"1_2\",\"\",\"3_1\",\"é\\\"q\"]}");
  EXPECT_EQ(JsonHelper::getJsonArray<std::string>(json), blocks);
  EXPECT_EQ(JsonHelper::arrayToJson(std::vector<int>{}), "{\"array\":[]}");
  // Broken UTF-8 is replaced instead of failing the save.
  const std::string broken = JsonHelper::arrayToJson(std::vector<std::string>{"a\xff"});
  // The byte FF cannot occur in UTF-8, so it comes back as U+FFFD, whose encoding is EF BF BD.
  EXPECT_EQ(JsonHelper::getJsonArray<std::string>(broken), std::vector<std::string>{"a\xEF\xBF\xBD"});
}

TEST(JsonHelperTest, WrapperWithoutArrayIsEmptyAndOtherTextFails) {
  EXPECT_TRUE(JsonHelper::getJsonArray<std::string>("{}").empty());
  EXPECT_TRUE(JsonHelper::getJsonArray<std::string>("{\"array\":null}").empty());
  // In order: no text, no JSON, an array without its wrapper, elements of the wrong type, a string
  // in place of the array, and text that is cut off. They all have to surface as ZbException.
  for (const char* bad : {"", "not json", "[\"a\"]", "{\"array\":[1,2]}", "{\"array\":\"a\"}", "{\"array\":["}) {
    EXPECT_THROW(JsonHelper::getJsonArray<std::string>(bad), ZbException) << bad;
  }
}
