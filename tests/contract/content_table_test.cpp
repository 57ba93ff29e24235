// The content-table reader: identifiers, typed reads and the messages that name table, row and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <unistd.h>

#include "contract/content_table.h"

namespace {

using Zorbel::Contract::ContentError;
using Zorbel::Contract::ContentTable;
using Zorbel::Contract::Json;

// Only ContentError is caught, so another exception type still fails the test. When nothing is
// thrown, the returned text matches none of the expected messages and the comparison shows it.
std::string FailureOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ContentError& error) {
    return error.what();
  }
  return "no failure";
}

// The table is built on the first call and shared by the tests, which is sound because it is
// const. Row 0 reads in every column; row 1 has a text identifier and a faulty cell in every other
// column.
const ContentTable& Levels() {
  static const ContentTable table(
      "data/levels.json",
      Json::parse(R"([{"Level[id]": 1, "Xp": 0, "Csv": "1,2", "Coins": "500", "Tax": 0.25, "On": true},
                      {"Level[id]": "2", "Xp": "ten", "Csv": "1,", "Coins": -5, "Tax": "x", "On": "maybe"}])"));
  return table;
}

TEST(ContentTable, IdentifiersCompareAsText) {
  EXPECT_EQ(Levels().IdColumn(), "Level[id]");
  // FindRow answers the position of the row, not its identifier: identifier 1 is in row 0 and
  // identifier 2 in row 1.
  EXPECT_EQ(Levels().FindRow("1"), 0u);
  EXPECT_EQ(Levels().FindRow("2"), 1u) << "the text \"2\" is the identifier 2";
  EXPECT_EQ(Levels().FindRow("3"), std::nullopt);
  EXPECT_EQ(Levels().RowLabel(1), "Level[id] 2");
  const ContentTable settings("settings.json", Json::parse(R"([{"A": 1}])"));
  EXPECT_EQ(settings.RowLabel(0), "row 0") << "a table without identifiers names rows by position";
}

TEST(ContentTable, ReadsEachColumnTypeByTheCellRules) {
  EXPECT_EQ(Levels().Int(0, "Xp"), 0);
  // The identifier is an ordinary column too. It is the number 1 in one row and the text 2 in the
  // other, and each reads in both forms.
  EXPECT_EQ(Levels().Int64(1, "Level[id]"), 2) << "integer text reads as the integer";
  EXPECT_EQ(Levels().Text(0, "Level[id]"), "1");
  EXPECT_EQ(Levels().Decimal(0, "Coins"), "500");
  EXPECT_EQ(Levels().IntList(0, "Csv"), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(Levels().Float(0, "Tax"), 0.25f);
  EXPECT_TRUE(Levels().Bool(0, "On"));
}

TEST(ContentTable, FaultsNameTheTableRowColumnAndWhatWasExpected) {
  const ContentTable& t = Levels();
  // Messages quote the cell as JSON, so text shows its quotation marks and -5 does not. Fail puts
  // the same table, row and column in front of a rule checked by the caller. The last two cases
  // fail in the constructor, before there is a row to name by identifier.
  struct Case {
    std::function<void()> read;
    const char* message;
  } cases[] = {
      {[&] { t.Int(1, "Xp"); }, R"(data/levels.json: Level[id] 2: column Xp is "ten", not a 32-bit integer)"},
      {[&] { t.IntList(1, "Csv"); },
       R"(data/levels.json: Level[id] 2: column Csv is "1,", not a comma-separated list of integers)"},
      {[&] { t.Decimal(1, "Coins"); },
       "data/levels.json: Level[id] 2: column Coins is -5, not a non-negative decimal integer as text"},
      {[&] { t.Float(1, "Tax"); }, R"(data/levels.json: Level[id] 2: column Tax is "x", not a number)"},
      {[&] { t.Bool(1, "On"); }, R"(data/levels.json: Level[id] 2: column On is "maybe", not a boolean)"},
      {[&] { t.Text(0, "Name"); }, "data/levels.json: Level[id] 1: column Name is missing"},
      {[&] { t.Fail(0, "Xp", "must count up"); }, "data/levels.json: Level[id] 1: column Xp must count up"},
      {[] { ContentTable("x.json", Json::parse(R"({"a": 1})")); },
       "x.json: a table must be a JSON array of row objects"},
      {[] { ContentTable("x.json", Json::parse("[1]")); }, "x.json: row 0 is not an object"},
  };
  // Whole messages are compared, so a change of wording in the reader has to be repeated in this
  // table.
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.read), c.message);
}

TEST(ContentTable, LoadingNamesTheFile) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("zorbel_contract_table_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // Load reads it.
  std::ofstream(dir / "broken.json") << "[{";
  // The second argument is the name used in messages, in place of the full path. The call below
  // leaves it out, so its check only looks for the file name and the fault somewhere in the
  // message.
  EXPECT_EQ(FailureOf([&] { ContentTable::Load(dir / "missing.json", "data/missing.json"); }),
            "data/missing.json: cannot open the file");
  EXPECT_NE(FailureOf([&] { ContentTable::Load(dir / "broken.json"); }).find("broken.json: not valid JSON"),
            std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
