/*
 * Pins down the two input layers of the content tools: parsing a stored spin result and reading
 * typed cells from a content table. Valid input is checked value by value, and a stored result is
 * also written back to the same text. Broken input must raise ContentError with a message that
 * locates the fault, except for the bare integer list parser, which returns no value.
 */
#include <gtest/gtest.h>

#include "cascade/content_table.h"
#include "cascade/stored_result.h"

namespace Zorbel::Content {
namespace {

TEST(StoredResult, ReadsAndWritesTheClientFormat) {
  // Positions are comma-separated text in M, E and C, while B maps one position to a bomb key. The
  // last outcome is empty on purpose, to show that it survives as {}.
  const auto text = R"({"S":"11123V5645","O":[{"M":["0,1,2"],"B":{"12":"A","7":"B"}},{"E":["3,4"],"C":"5"},{}]})";
  const auto result = ParseStoredResult(Json::parse(text));
  EXPECT_EQ(result.board, "11123V5645");
  ASSERT_EQ(result.outcomes.size(), 3u);
  EXPECT_EQ(result.outcomes[0].matches, (std::vector<std::vector<int>>{{0, 1, 2}}));
  EXPECT_EQ(result.outcomes[0].bombs, (std::vector<std::pair<int, char>>{{12, 'A'}, {7, 'B'}}))
      << "document order is kept";
  EXPECT_EQ(result.outcomes[1].explosions, (std::vector<std::vector<int>>{{3, 4}}));
  EXPECT_EQ(result.outcomes[1].collection, (std::vector<int>{5}));
  // Comparing text also fixes the order of the keys: S stays before O, which sorting them by name
  // would reverse.
  EXPECT_EQ(ToJson(result).dump(), text) << "an absent key stays absent";
}

struct MalformedCase {
  const char* name;
  const char* json;
  const char* reason;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedResults : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedResults, FailWithTheReason) {
  try {
    ParseStoredResult(Json::parse(GetParam().json));
    FAIL() << "parsed";
  } catch (const ContentError& error) {
    // Only a part of the message is compared, so its other wording may change without breaking the
    // cases.
    EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
  }
}

// Outcomes and entries are counted from 0 in the messages: the bad list in the second outcome is
// reported as outcome 1. The last argument names each test after its case, so case names must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    StoredResult, MalformedResults,
    testing::Values(
        MalformedCase{"NotAnObject", R"([1])", "not an object"},
        MalformedCase{"NoBoard", R"({"O":[]})", "\"S\" (the board string) is missing"},
        MalformedCase{"OutcomesNotAnArray", R"({"S":"1","O":{}})", "\"O\" (the outcomes) is missing or not an array"},
        MalformedCase{"MatchesNotAnArray", R"({"S":"1","O":[{"M":"0,1,2"}]})", "outcome 0: \"M\" is not an array"},
        MalformedCase{"PositionNotANumber", R"({"S":"1","O":[{},{"E":["3,x"]}]})",
                      "outcome 1: \"E\" entry 0 \"3,x\" is not"},
        MalformedCase{"EmptyPositionList", R"({"S":"1","O":[{"C":""}]})", "outcome 0: \"C\" \"\" is not"},
        MalformedCase{"BombWithoutKey", R"({"S":"1","O":[{"B":{"4":""}}]})", "bomb \"4\" needs one position and a key"},
        MalformedCase{"UnknownKey", R"({"S":"1","O":[{"Q":1}]})", "unknown key \"Q\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentTable, CellsOfTheWrongKindNameTableRowAndColumn) {
  const ContentTable table("levels.json",
                           Json::parse(R"([{"Level[id]": 1, "Xp": 0, "Csv": "1,2"}, {"Level[id]": 2, "Xp": "ten"}])"));
  EXPECT_EQ(table.IdColumn(), "Level[id]");
  // The cell holds the number 2 and the search the text "2"; the result is the row index, 1, not
  // the identifier.
  EXPECT_EQ(table.FindRow("2"), 1u) << "identifiers compare as text";
  EXPECT_EQ(table.FindRow("3"), std::nullopt);
  EXPECT_EQ(table.IntList(0, "Csv"), (std::vector<int64_t>{1, 2}));
  try {
    table.Int(1, "Xp");
    FAIL() << "read text as an integer";
  } catch (const ContentError& error) {
    // The whole message is compared here. It names the row by its identifier, 2, rather than by
    // its index, 1.
    EXPECT_STREQ(error.what(), "levels.json: Level[id] 2: column Xp is \"ten\", not a 32-bit integer");
  }
  // Row 0 has a Csv cell and row 1 has none, so a column is looked up per row.
  EXPECT_THROW(table.Text(1, "Csv"), ContentError) << "a missing column";
  EXPECT_THROW(ContentTable("x.json", Json::parse(R"({"a": 1})")), ContentError) << "a table is an array";
}

TEST(ContentTable, IntListsAreStrict) {
  EXPECT_EQ(ParseIntList("7"), (std::vector<int64_t>{7}));
  EXPECT_EQ(ParseIntList("1,20,300"), (std::vector<int64_t>{1, 20, 300}));
  // A space, an empty entry or another separator rejects the whole list; no leading part of it is
  // returned.
  for (const char* bad : {"", "1,", ",1", "1,,2", "1, 2", "1;2", "x"}) {
    EXPECT_EQ(ParseIntList(bad), std::nullopt) << '"' << bad << '"';
  }
}

}  // namespace
}  // namespace Zorbel::Content
