// Loading data assets from a content folder: the fixture folder, every kind of fault, and the game's own
// content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "data/content_loader.h"
#include "foundation/zb_exception.h"

namespace {

namespace fs = std::filesystem;
using namespace Zorbel::Data;
using Zorbel::Base::ZbException;

const fs::path FIXTURE = fs::path(ZORBEL_SOURCE_DIR) / "tests/data/fixtures/content";

TEST(ContentLoader, LoadsTablesFieldsLanguagesAndVaults) {
  DataAssets assets = ContentLoader::LoadDataAssets(FIXTURE);

  // Assets are looked up by their asset name, which is separate from the TableName they carry:
  // QuestTable here is named Quests.
  DataTable& quests = assets.Table("QuestTable");
  EXPECT_EQ(quests.TableName, "Quests");
  EXPECT_EQ(quests.NoOfRows(), 2);
  EXPECT_EQ(quests.Scope, DataScope::GAME);
  ASSERT_EQ(quests.Fields().size(), 3u);
  // Addresses are compared, so the table's list and the lookup by name must lead to the same field
  // objects, not to copies.
  EXPECT_EQ(quests.Fields()[0], &assets.Field("QuestId"));
  EXPECT_EQ(quests.Fields()[2], &assets.Field("QuestRewardGroup")) << "fields of later files come after";

  auto& requirement = assets.Field<DataFieldInt>("QuestRequirement");
  EXPECT_EQ(requirement.Value(), -1) << "the authored value holds until a row is selected";
  EXPECT_EQ(requirement.Table, &quests);
  // A text argument selects the row by identifier: the table has two rows at positions 0 and 1, so
  // 2 can only be an identifier. Every field of the table then reads from that row, as the two
  // checks below show.
  quests.SetRow("2");
  EXPECT_EQ(requirement.Value(), 80);
  EXPECT_EQ(assets.Field<DataFieldInt>("QuestRewardGroup").Value(), 3002);

  EXPECT_FLOAT_EQ(assets.Field<DataFieldFloat>("SpinLockTime").Value(), 1.5f) << "selectRow loads the row";
  EXPECT_EQ(assets.Field("StoreUrl").StringName(), "StoreUrl") << "the column defaults to the asset name";

  auto& coins = assets.Field<DataFieldString>("PlayerCoins");
  EXPECT_EQ(coins.FieldName, "coins");
  // This field belongs to no table, so its value comes from its declaration and no row selection
  // changes it.
  EXPECT_EQ(coins.Table, nullptr);
  EXPECT_EQ(coins.Value(), "500");
  EXPECT_EQ(assets.Field<DataFieldInt64>("PlayerLastRecharge").Value(), 1700000000);
  EXPECT_FALSE(assets.Field<DataFieldBool>("IsLogIn").Value());

  EXPECT_EQ(assets.Table("PlayerTable").Scope, DataScope::PLAYER);
  EXPECT_TRUE(assets.Table("PlayerTable").ExistOnline);
  // Language texts are returned with their placeholders unfilled, so {1} is still in the text.
  EXPECT_EQ(assets.Language("LanguageData").StringValue("coins"), "{1} coins");
  // The vault points to the same table objects as the lookups and keeps them in this order.
  EXPECT_EQ(assets.Vault("DataVault").AllData, (std::vector<DataTable*>{&assets.Table("PlayerTable"), &quests}));
}

TEST(ContentLoader, LookupsOfMissingOrMistypedAssetsFail) {
  DataAssets assets = ContentLoader::LoadDataAssets(FIXTURE);
  EXPECT_THROW(assets.Table("Nope"), ZbException);
  // The name exists but belongs to a table, so asking for it as a language must fail just like an
  // unknown name.
  EXPECT_THROW(assets.Language("QuestTable"), ZbException);
  // The exception is caught by hand because its text is checked too. FAIL is reached only if the
  // lookup wrongly succeeds.
  try {
    assets.Field<DataFieldString>("QuestId");
    FAIL() << "a DataFieldInt is not a DataFieldString";
  } catch (const ZbException& error) {
    EXPECT_NE(std::string(error.what()).find("data field QuestId is a"), std::string::npos) << error.what();
  }
}

// A content folder written from a map of relative paths to file texts, removed afterwards.
class ScratchContent {
 public:
  // The folder name joins the test's name with a counter, so several folders made in one test do
  // not collide. It asks for the current test, so an object may only be made while a test is
  // running.
  explicit ScratchContent(const std::map<std::string, std::string>& files)
      : _dir(fs::temp_directory_path() /
             ("zorbel-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(++_count))) {
    // A folder left by a run that was cut short could add files to this one, so it is cleared
    // first.
    fs::remove_all(_dir);
    // Only the folders of the listed files are made. The case without an asset folder relies on
    // this: it lists a data file alone, so assets never comes into being.
    for (const auto& [path, text] : files) {
      fs::create_directories((_dir / path).parent_path());
      std::ofstream(_dir / path) << text;
    }
  }
  // Removal in the destructor also happens when a check or an exception leaves the scope early.
  ~ScratchContent() { fs::remove_all(_dir); }
  const fs::path& Dir() const { return _dir; }

 private:
  static inline int _count = 0;
  fs::path _dir;
};

TEST(ContentLoader, FaultsFailWithTheFileAndWhatIsWrong) {
  const std::string goodTable = R"([{"A": 1}])";
  // The field what labels the case in failure output, and message holds the start of the expected
  // error text.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string message;
  };
  // Rows are counted from 0 in messages and in selectRow. In the rows A 1, B 2 and A lots, the
  // fault is reported for row 2, while row 1, which lacks column A, passes. A selectRow of 1 in a
  // table of one row is therefore just past the end.
  const Case cases[] = {
      {"no asset folder", {{"data/t.json", goodTable}}, "assets: asset folder not found"},
      {"missing table file",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "data/gone.json"}]})"}},
       "data/gone.json: file not found"},
      {"table that is not an array",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "data/t.json"}]})"}, {"data/t.json", R"({"A": 1})"}},
       "data/t.json: table T is not a JSON array of rows"},
      {"table row that is not an object",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "data/t.json"}]})"}, {"data/t.json", "[1]"}},
       "data/t.json: row 0 of table T is not a JSON object"},
      {"table that is not JSON",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "data/t.json"}]})"}, {"data/t.json", "[{"}},
       "data/t.json: table T is not valid JSON"},
      {"language that is not an object",
       {{"assets/a.json", R"({"languages": [{"name": "L", "file": "lang/en.json"}]})"}, {"lang/en.json", "[]"}},
       "lang/en.json: language table is not a JSON object"},
      {"declaration file that is not JSON", {{"assets/a.json", "{tables"}}, "assets/a.json: not valid JSON"},
      {"declaration file that is not an object", {{"assets/a.json", "[]"}}, "assets/a.json: an asset declaration"},
      {"duplicate name across files",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "data/t.json"}]})"},
        {"assets/b.json", R"({"fields": [{"name": "T", "type": "DataFieldInt"}]})"},
        {"data/t.json", goodTable}},
       "assets/b.json: duplicate asset name T (already declared in assets/a.json)"},
      {"unknown field type",
       {{"assets/a.json", R"({"fields": [{"name": "F", "type": "DataFieldLong"}]})"}},
       "assets/a.json: field F has the unknown type DataFieldLong"},
      {"unknown table",
       {{"assets/a.json", R"({"fields": [{"name": "F", "type": "DataFieldInt", "table": "Nope"}]})"}},
       "assets/a.json: field F names the table Nope, which is not declared"},
      {"value of the wrong type",
       {{"assets/a.json", R"({"fields": [{"name": "F", "type": "DataFieldInt", "value": "many"}]})"}},
       "assets/a.json: field F: the value \"many\" is not a 32-bit integer"},
      {"table cell that does not convert to its field's type",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "data/t.json"}],
                               "fields": [{"name": "A", "type": "DataFieldInt", "table": "T"}]})"},
        {"data/t.json", R"([{"A": 1}, {"B": 2}, {"A": "lots"}])"}},
       "data/t.json: row 2, column A: \"lots\" is not a 32-bit integer (read by the DataFieldInt A)"},
      {"misspelt member",
       {{"assets/a.json", R"({"fields": [{"name": "F", "type": "DataFieldInt", "colum": "A"}]})"}},
       "assets/a.json: field F has an unknown member \"colum\""},
      {"entry without a name",
       {{"assets/a.json", R"({"fields": [{"type": "DataFieldInt"}]})"}},
       "assets/a.json: a field entry has no \"name\""},
      {"row selection past the end",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "data/t.json", "selectRow": 1}]})"},
        {"data/t.json", goodTable}},
       "assets/a.json: table T: \"selectRow\" must be the position of one of the table's 1 rows"},
      {"vault of an unknown table",
       {{"assets/a.json", R"({"vaults": [{"name": "V", "tables": ["T"]}]})"}},
       "assets/a.json: vault V lists \"T\", which is not a declared table"},
      {"file outside the content folder",
       {{"assets/a.json", R"({"tables": [{"name": "T", "file": "../secret.json"}]})"}},
       "assets/a.json: file ../secret.json is outside the content folder"},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, which is gone before the next case starts, so no file carries
    // over.
    ScratchContent content(c.files);
    try {
      ContentLoader::LoadDataAssets(content.Dir());
      // ADD_FAILURE records the failure and goes on to the remaining cases, where FAIL would leave
      // the whole test.
      ADD_FAILURE() << c.what << ": loading should fail";
    } catch (const ZbException& error) {
      // Searching backwards from position 0 can only match at the start, so this tests for a
      // prefix. Some expected messages stop early, such as the one for invalid JSON, and the error
      // may go on after them.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << c.what << ": " << error.what();
    }
  }
}

TEST(ContentLoader, LoadsTheGameContent) {
  DataAssets assets = ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR);
  // Without this check an empty set of tables would pass, because the loop below would have
  // nothing to visit.
  EXPECT_FALSE(assets.TableNames().empty());
  for (const std::string& name : assets.TableNames()) {
    // Selecting a row moves the table's own cursor, so the loop leaves the tables on their last
    // rows. The payout checks further down therefore select their rows again.
    DataTable& table = assets.Table(name);
    EXPECT_GT(table.NoOfRows(), 0) << name;
    // Every field must read every row of its table.
    for (int row = 0; row < table.NoOfRows(); ++row) EXPECT_NO_THROW(table.SetRow(row)) << name << " row " << row;
  }
  EXPECT_EQ(assets.Language("LanguageData").StringValue("login_start_button"), "Play");

  // The slot's payout has its own cursor over the levels: walking the level-up rewards back through the
  // levels does not change the coins a match or the mini game pays.
  assets.Table("PlayerLvlTable").SetRow("5");
  // This selection comes second on purpose: if both tables shared one cursor, the payout would now
  // be read from level 1. It must still be the 14 of level 5, while the reward group 1001 comes
  // from the row selected here.
  assets.Table("LevelUpTable").SetRow("1");
  EXPECT_EQ(assets.Field<DataFieldInt>("SpinLvlPayOut").Value(), 14);
  EXPECT_EQ(assets.Field<DataFieldInt>("LevelUpRewardGroupId").Value(), 1001);
}

// The declarations keep up with the table files: every field's column is in its file (a misspelt column
// would read as 0 on every row), and every column of a file is read by a field of one of the tables over
// that file. Files whose tables declare no fields are read whole by their own asset and are left out.
TEST(ContentLoader, GameFieldsCoverTheColumnsOfTheirFiles) {
  DataAssets assets = ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR);
  // The file's text is the key, so tables over the same file add to one set and a column counts as
  // read if a field of one of them reads it.
  std::map<std::string, std::set<std::string>> readColumnsByFile;  // file text -> columns read
  for (const std::string& name : assets.TableNames()) {
    DataTable& table = assets.Table(name);
    std::set<std::string>& read = readColumnsByFile[table.JsonAsset];
    for (IDataField* field : table.Fields()) {
      // One row with the column is enough, since a row may leave it out. A column found in no row
      // at all points to a wrong name in the declaration.
      bool inFile = std::any_of(table.JsonTable.begin(), table.JsonTable.end(),
                                [&](const Json& row) { return row.contains(field->StringName()); });
      EXPECT_TRUE(inFile) << name << ": no row has the column " << field->StringName();
      read.insert(field->StringName());
    }
  }
  // The second pass has to wait until the first has visited every table, because a column that one
  // table leaves out may be read by a later table over the same file.
  for (const std::string& name : assets.TableNames()) {
    const DataTable& table = assets.Table(name);
    const std::set<std::string>& read = readColumnsByFile[table.JsonAsset];
    // The set is empty when no table over this file declares a field, and then its columns are not
    // checked.
    if (read.empty()) continue;
    // The columns are taken from the first row, so a column that appears only in later rows is not
    // looked at here.
    for (const auto& [column, value] : table.JsonTable.front().items()) {
      EXPECT_EQ(read.count(column), 1u) << name << ": no field reads the column " << column;
    }
  }
}

}  // namespace
