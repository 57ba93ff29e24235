// Data objects copying their selected row into their own fields, and the language table.
#include <gtest/gtest.h>

#include <vector>

#include "data/data_object.h"
#include "data/language_data.h"
#include "foundation/zb_exception.h"
#include "platform/engine_log.h"

namespace {

using namespace Zorbel::Data;
using Zorbel::Base::ZbException;
using Zorbel::Platform::LogCapture;
using Zorbel::Platform::LogLevel;

// A data object with three authored fields, of which the rows set two.
class DayData : public DataObject {
 public:
  // Each binding ties a JSON member name to a field. A row member without a binding, such as
  // Unbound in the fixture below, has no field to land in and can only be read by name.
  DayData() {
    BindField("Day", Day);
    BindField("Reward", Reward);
    BindField("Note", Note);
  }
  int32_t Day = -1;
  std::string Reward = "authored";
  std::string Note = "kept";
};

// Four rows with indices 0 to 3, so Day is the index plus one. Reward is text in three rows and a
// number in row 1, which exercises the conversion into a string field.
class DayTable : public ::testing::Test {
 protected:
  void SetUp() override {
    days.JsonAsset = R"([
      {"Day": 1, "Reward": "100", "Unbound": true},
      {"Day": 2, "Reward": 250},
      {"Day": 3, "Reward": "500"},
      {"Day": 4, "Reward": "1000"}
    ])";
    days.Init();
  }
  DayData days;
};

// Selectors count from zero: 1 picks the row with Day 2, and its numeric Reward 250 arrives in the
// string field as "250". The call returns the object itself, so it can be chained.
TEST_F(DayTable, SelectorCopiesMatchingMembersOverTheFields) {
  EXPECT_EQ(days.MaxRow(), 4);
  EXPECT_EQ(&days.SetSelector(1), &days);
  EXPECT_EQ(days.Row(), 1);
  EXPECT_EQ(days.Day, 2);
  EXPECT_EQ(days.Reward, "250");
  EXPECT_EQ(days.Note, "kept") << "fields the row does not name keep their values";
}

// Index 10 in a table of four is clamped to 3, the row with Day 4. DataTable::SetRow differs here:
// a number out of range takes it to the first row.
TEST_F(DayTable, RowPastTheEndWarnsAndSelectsTheLastRow) {
  LogCapture log;
  days.SetSelector(10);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Row is out of bounds."));
  EXPECT_EQ(days.Row(), 3);
  EXPECT_EQ(days.Day, 4);
}

TEST_F(DayTable, ReadsAndWritesMembersOfTheCurrentRow) {
  days.SetSelector(0);
  EXPECT_EQ(days.GetFieldString("Reward"), "100");
  EXPECT_EQ(days.GetFieldString("Day"), "1");
  EXPECT_EQ(days.GetFieldValue<int32_t>("Day"), 1);
  EXPECT_EQ(days.GetFieldValue<bool>("Unbound"), true);
  // A member that the row lacks throws rather than reading as a default.
  EXPECT_THROW(days.GetFieldValue<int32_t>("Missing"), ZbException);

  int rewardChanges = 0, dayChanges = 0;
  auto onReward = OnNotify<>::FromCallable([&] { ++rewardChanges; });
  days.RegisterOnChange("Reward", onReward);
  days.RegisterOnChange("Day", OnNotify<>::FromCallable([&] { ++dayChanges; }));
  // The number 300 replaces the text "100" in the row and reads back both as text and as an
  // integer. Only listeners registered under the written name are called, so dayChanges stays 0.
  days.SetFieldValue("Reward", 300);
  EXPECT_EQ(days.GetFieldString("Reward"), "300");
  EXPECT_EQ(days.GetFieldValue<int32_t>("Reward"), 300);
  // The row has no member Extra, so this write adds it.
  days.SetFieldValue("Extra", true);
  EXPECT_EQ(days.GetFieldString("Extra"), "True") << "the value is stored as its text form";
  EXPECT_EQ(rewardChanges, 1);
  EXPECT_EQ(dayChanges, 0);

  days.UnregisterOnChange("Reward", onReward);
  // Removing a listener from a name that nobody registered must pass without an exception.
  days.UnregisterOnChange("Nobody", onReward);
  days.SetFieldValue("Reward", "400");
  EXPECT_EQ(rewardChanges, 1);
}

// With no rows there is no last row to fall back to. Selecting only warns and leaves Day at its
// authored -1, while reading or writing a member throws.
TEST(DataObject, WithoutRowsOnlyWarnsAndRefusesMemberAccess) {
  DayData empty;
  empty.Init();  // no JsonAsset: nothing to parse
  LogCapture log;
  empty.SetSelector(0);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Row is out of bounds."));
  EXPECT_EQ(empty.Day, -1);
  EXPECT_THROW(empty.GetFieldString("Day"), ZbException);
  EXPECT_THROW(empty.SetFieldValue("Day", 1), ZbException);
}

// In the second row Reward stands before the unreadable Day. A copy that wrote fields as it went
// would leave "900" behind, so the values must all convert before a field is touched.
TEST(DataObject, RowValueOfTheWrongTypeFailsAndChangesNothing) {
  DayData days;
  days.JsonAsset = R"([{"Day": 1, "Reward": "100"}, {"Reward": "900", "Day": "monday"}])";
  days.Init();
  days.SetSelector(0);
  EXPECT_THROW(days.SetSelector(1), ZbException);
  EXPECT_EQ(days.Row(), 0) << "the selection stays";
  EXPECT_EQ(days.Reward, "100") << "a member before the bad one is not written either";
  EXPECT_EQ(days.Day, 1);
  // A lone object is not an array of rows. Init throws and the two rows loaded before remain.
  days.JsonAsset = R"({"Day": 1})";
  EXPECT_THROW(days.Init(), ZbException);
  EXPECT_EQ(days.MaxRow(), 2);
}

// Table members are named by text key, underscore and language key, so "title" under "en" is
// looked up as "title_en".
class Language : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener is registered before Init so that the load itself is counted; each test
    // therefore starts with changes at 1.
    language.RegisterOnChange(OnNotify<>::FromCallable([this] { ++changes; }));
    language.JsonAsset = R"({"title_en": "Zorbel Park", "title_de": "Zorbel-Park", "level_en": "Level {1}"})";
    language.Init();
  }
  LanguageData language;
  int changes = 0;
};

TEST_F(Language, LooksUpTextsOfTheCurrentLanguage) {
  EXPECT_EQ(changes, 1) << "loading the table tells the listeners";
  EXPECT_EQ(language.LanguageKey(), "en");
  EXPECT_EQ(language.StringValue("title"), "Zorbel Park");
  EXPECT_EQ(&language.SetSelector("de"), &language);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(language.StringValue("title"), "Zorbel-Park");
  language.SetLanguageKey("en");
  EXPECT_EQ(changes, 3);
}

TEST_F(Language, MissingKeyShowsTheKeyInBrackets) {
  EXPECT_EQ(language.StringValue("shop_title"), "[shop_title]");
  language.SetSelector("de");
  EXPECT_EQ(language.StringValue("level"), "[level]") << "no fallback to another language";

  // The Try form reports a missing text by returning false and leaves the output argument alone,
  // instead of producing the bracketed key.
  std::string text = "unchanged";
  EXPECT_FALSE(language.TryStringValue("level", text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(language.TryStringValue("title", text));
  EXPECT_EQ(text, "Zorbel-Park");
}

TEST_F(Language, RemovedListenerIsNoLongerTold) {
  int other = 0;
  auto listener = OnNotify<>::FromCallable([&] { ++other; });
  language.RegisterOnChange(listener);
  language.SetSelector("de");
  language.UnregisterOnChange(listener);
  language.SetSelector("en");
  EXPECT_EQ(other, 1);
}

// The load that fails neither replaces the texts nor calls the listeners, so changes is still the
// 1 from SetUp.
TEST_F(Language, TableThatIsNotAnObjectFailsAndKeepsTheTexts) {
  language.JsonAsset = R"(["title_en"])";
  EXPECT_THROW(language.Init(), ZbException);
  EXPECT_EQ(language.StringValue("title"), "Zorbel Park");
  EXPECT_EQ(changes, 1);
}

}  // namespace
