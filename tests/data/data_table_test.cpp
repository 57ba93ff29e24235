// Data tables as cursors over their rows, and the data fields they feed.
#include <gtest/gtest.h>

#include <vector>

#include "data/data_field.h"
#include "data/data_table.h"
#include "foundation/zb_exception.h"
#include "platform/engine_log.h"

namespace {

using namespace Zorbel::Data;
using Zorbel::Base::ZbException;
using Zorbel::Platform::LogCapture;
using Zorbel::Platform::LogLevel;

// A table of quests with an identifier column, as the game's tables are written.
class QuestTable : public ::testing::Test {
 protected:
  // Initialises the rows before the fields join, and adding a field does not read a cell into it.
  // The second row leaves out Open on purpose, to show what a missing column gives.
  void SetUp() override {
    table.TableName = "Quests";
    table.JsonAsset = R"([
      {"QuestId[id]": 1, "Points": 10, "Name": "first",  "Ratio": 0.5, "Open": true},
      {"QuestId[id]": 2, "Points": 20, "Name": "second", "Ratio": 1.5},
      {"QuestId[id]": 3, "Points": 30, "Name": "third",  "Ratio": 2.5, "Open": false}
    ])";
    table.Init();
    // The order of the AddField calls matters to the table: identifier fields are searched in that
    // order.
    for (IDataField* field : std::vector<IDataField*>{&id, &points, &name, &ratio, &open}) table.AddField(field);
  }

  // The fields below take the address of this table, so it is declared first: it is then built
  // before them and destroyed after them.
  DataTable table;
  DataFieldInt id{"QuestId[id]", -1, &table};
  DataFieldInt points{"Points", -1, &table};
  DataFieldString name{"Name", "authored", &table};
  DataFieldFloat ratio{"Ratio", -1.0f, &table};
  DataFieldBool open{"Open", true, &table};
};

// Row() already reports 0 before a selection, yet the fields have not been read from row 0: Points
// shows the authored -1, not 10. Only SetRow copies cells into fields.
TEST_F(QuestTable, FieldsKeepAuthoredValuesUntilARowIsSelected) {
  EXPECT_EQ(table.NoOfRows(), 3);
  EXPECT_EQ(table.Row(), 0);
  EXPECT_EQ(points.Value(), -1);
  EXPECT_EQ(name.Value(), "authored");

  table.SetRow(1);
  EXPECT_EQ(table.Row(), 1);
  EXPECT_EQ(id.Value(), 2);
  EXPECT_EQ(points.Value(), 20);
  EXPECT_EQ(name.Value(), "second");
  EXPECT_FLOAT_EQ(ratio.Value(), 1.5f);
  // Open was authored as true, but selecting a row without that column gives the type's default,
  // false, not the authored value.
  EXPECT_FALSE(open.Value()) << "a column missing from the row reads as the default";
}

// Valid rows are 0 to 2. Both 3 and -1 log the warning and fall back to row 0, so code that passes
// a bad index still changes the selection.
TEST_F(QuestTable, RowPastTheEndWarnsAndSelectsTheFirstRow) {
  LogCapture log;
  table.SetRow(2);
  EXPECT_EQ(name.Value(), "third");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  table.SetRow(3);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Row is out of bounds."));
  EXPECT_EQ(table.Row(), 0);
  EXPECT_EQ(name.Value(), "first");

  // Moving to row 2 first makes the return to "first" attributable to the -1. The log spans both
  // bad calls, hence two warnings.
  table.SetRow(2);
  table.SetRow(-1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(name.Value(), "first");
}

// The text overload searches identifier columns and is not a row index: "2" matches the number 2
// in QuestId[id], which stands in row 1.
TEST_F(QuestTable, RowByIdentifierMatchesAsText) {
  LogCapture log;
  table.SetRow("2");
  EXPECT_EQ(table.Row(), 1);
  EXPECT_EQ(points.Value(), 20);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// A failed search ends on the last row, index 2, and loads its cells into the fields. This is the
// opposite end from a numeric index out of range, which selects row 0.
TEST_F(QuestTable, UnknownIdentifierWarnsAndLeavesTheLastRowSelected) {
  LogCapture log;
  table.SetRow("7");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "7 row not found in table Quests"));
  EXPECT_EQ(table.Row(), 2);
  EXPECT_EQ(id.Value(), 3);
  EXPECT_EQ(points.Value(), 30);
  EXPECT_EQ(name.Value(), "third");
}

// Loading cells through SetRow or ResetSavedValues does not call the field's listeners; SetValue
// does, even when the value is unchanged. Row "3" leaves 30 in Points, writing 30 again is
// reported, and then 99.
TEST_F(QuestTable, SelectionIsSilentButEveryWriteNotifies) {
  std::vector<int> seen;
  auto record = OnNotify<int32_t>::FromCallable([&](const int32_t& v) { seen.push_back(v); });
  points.RegisterOnChange(record);

  table.SetRow(1);
  table.SetRow("3");
  table.ResetSavedValues();
  EXPECT_TRUE(seen.empty());

  points.SetValue(points.Value());
  points.SetValue(99);
  EXPECT_EQ(seen, (std::vector<int>{30, 99}));

  points.UnregisterOnChange(record);
  points.SetValue(5);
  EXPECT_EQ(seen.size(), 2u);
}

// Written values live in the field and not in the row, so the cells of row 1, 20 and "second", are
// still there to be read back.
TEST_F(QuestTable, ResetSavedValuesRereadsTheCurrentRow) {
  table.SetRow(1);
  points.SetValue(500);
  name.SetValue("changed");
  table.ResetSavedValues();
  EXPECT_EQ(points.Value(), 20);
  EXPECT_EQ(name.Value(), "second");
}

// The text comes from the field's present value, not from the cell: Points holds 10 in row 0 but
// gives "12" after the write. An unknown name gives an empty string and a warning.
TEST_F(QuestTable, GetStringValueGivesTheFieldTextOrWarns) {
  table.SetRow(0);
  points.SetValue(12);
  EXPECT_EQ(table.GetStringValue("Points"), "12");
  EXPECT_EQ(table.GetStringValue("Open"), "True");
  EXPECT_EQ(table.GetStringValue("Ratio"), "0.5");

  LogCapture log;
  EXPECT_EQ(table.GetStringValue("Price"), "");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Price field not found in table Quests"));
}

// The table keeps one cursor and each field one value. Choosing row "3" after row "1" therefore
// changes what both pointers read, and a value needed later has to be copied out before another
// selection.
TEST_F(QuestTable, SelectionIsSharedByEveryUserOfTheTable) {
  // Two models holding the same field asset see the row selected last, by whoever selected it.
  DataFieldInt* slotModelPoints = &points;
  DataFieldInt* parkModelPoints = &points;
  table.SetRow("1");
  table.SetRow("3");
  EXPECT_EQ(slotModelPoints->Value(), 30);
  EXPECT_EQ(parkModelPoints->Value(), 30);
  EXPECT_EQ(table.Fields().size(), 5u);
}

// Cells are read by row without moving the cursor to them. Position 0 is QuestId[id] and position
// 1 is Points, so row 2 gives 3 and 30; the same identifier can also be read as text.
TEST_F(QuestTable, CellsByPositionAndName) {
  EXPECT_EQ(table.CellValue<int32_t>(2, 0), 3);
  EXPECT_EQ(table.CellValue<int32_t>(2, 1), 30);
  EXPECT_EQ(table.CellValue<std::string>(1, "Name"), "second");
  EXPECT_EQ(table.CellValue<std::string>(1, 0), "2");

  // Unlike SetRow, a cell read has no fallback row: row 3 of three and column 5 of five both
  // throw.
  EXPECT_THROW(table.CellValue<int32_t>(3, 0), ZbException);
  EXPECT_THROW(table.CellValue<int32_t>(1, 5), ZbException);
  try {
    table.CellValue<int32_t>(0, "Name");
    FAIL() << "text in an integer column must not convert";
  } catch (const ZbException& error) {
    EXPECT_STREQ(error.what(), "cannot read column Name of row 0 in table Quests: \"first\" is not a 32-bit integer");
  }
}

// "b" is found in Code[id]. "10" is not in that column, so the search goes on to Number[id] and
// finds it in row 0.
TEST(DataTable, SearchesEachIdentifierColumnInFieldOrder) {
  DataTable table;
  table.TableName = "Items";
  table.JsonAsset = R"([{"Code[id]": "a", "Number[id]": 10}, {"Code[id]": "b", "Number[id]": 20}])";
  table.Init();
  DataFieldString code{"Code[id]", "", &table};
  DataFieldInt number{"Number[id]", 0, &table};
  table.AddField(&code);
  table.AddField(&number);

  table.SetRow("b");
  EXPECT_EQ(table.Row(), 1);
  table.SetRow("10");
  EXPECT_EQ(table.Row(), 0) << "the second identifier column is searched when the first has no match";
  EXPECT_EQ(code.Value(), "a");
}

// Column A has no [id] mark, so its cell 1 in row 0 is not a match for the text "1". The search
// warns and the table stays on row 1.
TEST(DataTable, IdentifierSearchWithoutIdentifierColumnLeavesTheSelection) {
  DataTable table;
  table.TableName = "Plain";
  table.JsonAsset = R"([{"A": 1}, {"A": 2}])";
  table.Init();
  DataFieldInt a{"A", 0, &table};
  table.AddField(&a);
  table.SetRow(1);

  LogCapture log;
  table.SetRow("1");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "1 row not found in table Plain"));
  EXPECT_EQ(table.Row(), 1);
  EXPECT_EQ(a.Value(), 2);
}

// Even row 0 is out of bounds here. The call still refreshes the fields, so the authored 7 is
// replaced by the integer default 0.
TEST(DataTable, EmptyTableSelectsNothingAndFieldsReadDefaults) {
  DataTable table;
  table.TableName = "Empty";
  table.JsonAsset = "[]";
  table.Init();
  DataFieldInt a{"A", 7, &table};
  table.AddField(&a);

  LogCapture log;
  table.SetRow(0);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Row is out of bounds."));
  EXPECT_EQ(a.Value(), 0);
  table.SetRow("x");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "x row not found in table Empty"));
}

// Each case first loads one good row and then a bad text into the same table. The second text has
// a valid element before the bad one, so the rows must be checked before they replace the old
// ones; the row number in its message counts from zero.
TEST(DataTable, InitRefusesTextThatIsNotAnArrayOfRows) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"A": 1})", "table T is not a JSON array of rows"},
      {R"([{"A": 1}, 2])", "row 1 of table T is not a JSON object"},
      {R"([{"A": 1})", "table T is not valid JSON"},
  };
  for (const Case& c : cases) {
    DataTable table;
    table.TableName = "T";
    table.JsonAsset = R"([{"A": 5}])";
    table.Init();
    table.JsonAsset = c.text;
    try {
      table.Init();
      ADD_FAILURE() << c.text;
    } catch (const ZbException& error) {
      // Matching a part of the message leaves room for further detail around it.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(table.NoOfRows(), 1) << "a failed Init keeps the rows it had";
  }
}

// The error names column, row, table and the offending cell. The field keeps the 3 it read from
// row 0 when the cell of row 1 cannot be converted.
TEST(DataField, CellThatDoesNotConvertFailsAndKeepsTheValue) {
  DataTable table;
  table.TableName = "Bad";
  table.JsonAsset = R"([{"Level": 3}, {"Level": "three"}])";
  table.Init();
  DataFieldInt level{"Level", 0, &table};
  table.AddField(&level);
  table.SetRow(0);
  try {
    table.SetRow(1);
    FAIL() << "expected a conversion error";
  } catch (const ZbException& error) {
    EXPECT_STREQ(error.what(), "cannot read column Level of row 1 in table Bad: \"three\" is not a 32-bit integer");
  }
  EXPECT_EQ(level.Value(), 3);
}

// Fields built without a table work as plain holders of a value. The date counts milliseconds from
// the Unix epoch, so 1000 is one second past midnight, and the 30 digits of coins survive because
// they stay text.
TEST(DataField, TypedFormsAndFieldsWithoutTable) {
  DataFieldInt64 recharge{"last_recharge", 1700000000000LL};
  DataFieldDateTime when{"when", DateTime{std::chrono::milliseconds{1000}}};
  DataFieldString coins{"coins", "123456789012345678901234567890"};
  EXPECT_EQ(recharge.StringValue(), "1700000000000");
  EXPECT_EQ(when.StringValue(), "1970-01-01 00:00:01");
  EXPECT_EQ(coins.StringName(), "coins");
  EXPECT_EQ(coins.StringValue(), "123456789012345678901234567890");
  coins.ResetValueToJson();
  EXPECT_EQ(coins.Value(), "123456789012345678901234567890") << "a field without a table keeps its value";
}

// SetValue(2) calls the first callback, which writes 3 before the second has seen the 2. The inner
// write calls both callbacks with 3, then the outer round goes on with its own 2. A listener can
// thus receive an older value last, while Value() gives 3. The test for 2 keeps the callback from
// recursing without end.
TEST(DataField, ACallbackThatWritesAgainLeavesLaterCallbacksTheirWrite) {
  DataFieldInt level{"level", 1};
  std::vector<int> seen;
  level.RegisterOnChange(OnNotify<int32_t>::FromCallable([&](int32_t value) {
    if (value == 2) level.SetValue(3);
  }));
  level.RegisterOnChange(OnNotify<int32_t>::FromCallable([&](int32_t value) { seen.push_back(value); }));
  level.SetValue(2);
  EXPECT_EQ(seen, (std::vector<int>{3, 2})) << "the inner write, then the outer one";
  EXPECT_EQ(level.Value(), 3);
}

}  // namespace

// Look-ups by identifier go through an index; it must follow every change of the rows and fields.
class IndexedTable : public ::testing::Test {
 protected:
  // "b" stands in rows 1 and 2 so that the choice between duplicates can be tested.
  void SetUp() override {
    table.TableName = "Shop";
    Load(R"([{"Item[id]": "a", "Price": 1}, {"Item[id]": "b", "Price": 2}, {"Item[id]": "b", "Price": 3}])");
    table.AddField(&item);
    table.AddField(&price);
  }
  void Load(const char* text) {
    table.JsonAsset = text;
    table.Init();
  }

  DataTable table;
  DataFieldString item{"Item[id]", "", &table};
  DataFieldInt price{"Price", -1, &table};
  // As a fixture member the capture runs through the whole test, so warning counts include each
  // earlier step.
  LogCapture log;
};

TEST_F(IndexedTable, FirstRowWithTheIdentifierWins) {
  table.SetRow("b");
  EXPECT_EQ(table.Row(), 1);
  EXPECT_EQ(price.Value(), 2);
  table.SetRow("a");
  EXPECT_EQ(price.Value(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The first search for "b" makes sure identifiers have been looked up before the rows are
// exchanged. Afterwards "d" must lead to new row 1, and "a", which only the old rows had, must be
// reported as missing.
TEST_F(IndexedTable, NewRowsFromInitReplaceTheOldIdentifiers) {
  table.SetRow("b");
  Load(R"([{"Item[id]": "c", "Price": 7}, {"Item[id]": "d", "Price": 8}])");
  table.SetRow("d");
  EXPECT_EQ(table.Row(), 1);
  EXPECT_EQ(price.Value(), 8);

  table.SetRow("a");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "a row not found in table Shop"));
  EXPECT_EQ(table.Row(), 1) << "an identifier that no row has leaves the last row selected";
  EXPECT_EQ(item.Value(), "d");
}

// JsonTable is edited directly, with no Init in between, and look-ups must still see the change.
// "z" is now in row 2, "a" is gone because row 0 holds "y", and the appended row is found as well.
TEST_F(IndexedTable, RowsEditedInPlaceAreFoundAfterwards) {
  table.SetRow("a");
  table.JsonTable[2]["Item[id]"] = "z";
  table.JsonTable[0]["Item[id]"] = "y";
  table.SetRow("z");
  EXPECT_EQ(table.Row(), 2);
  EXPECT_EQ(price.Value(), 3);
  table.SetRow("a");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "a row not found in table Shop"));
  EXPECT_EQ(table.Row(), 2);
  table.JsonTable.push_back(Json{{"Item[id]", "new"}, {"Price", 9}});
  table.SetRow("new");
  EXPECT_EQ(price.Value(), 9);
}

// "6" is in the rows from the start but is not found until a field for Code[id] joins the table.
// "5" occurs in Code[id] of row 0 and Item[id] of row 1; Item[id] was added first, so row 1 wins.
TEST_F(IndexedTable, AnIdentifierFieldAddedLaterIsSearchedAfterTheOthers) {
  Load(R"([{"Item[id]": "a", "Code[id]": 5, "Price": 1}, {"Item[id]": "5", "Code[id]": 6, "Price": 2}])");
  table.SetRow("6");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "6 row not found in table Shop"));
  DataFieldInt code{"Code[id]", 0, &table};
  table.AddField(&code);
  table.SetRow("6");
  EXPECT_EQ(table.Row(), 1);
  table.SetRow("5");
  EXPECT_EQ(table.Row(), 1) << "the earlier identifier field is searched first";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}
