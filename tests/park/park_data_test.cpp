// The park save: file names, the "array" wrapper, the version rule, messages and refused saves.
#include <gtest/gtest.h>

#include "park/park_data.h"
#include "platform/data_folder.h"
#include "tests/park/park_fixture.h"

namespace park_test {
namespace {

class ParkDataTest : public ::testing::Test {
 protected:
  ParkDataTest() : files(dir()) {
    data.Attach(&files, "AB12", "1.0.7");
    // The rule allows twelve blocks and three building ids; an id such as 9_9 is foreign to it.
    data.SetRule({12, [](const std::string& id) { return id == "1_1" || id == "2_3" || id == "1_0"; }});
  }
  // Members are destroyed after this body, so files.root() is still valid here. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  ~ParkDataTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(files.root(), ignored);
  }
  // The process id separates test runs going on side by side, and the counter separates the tests
  // within one process.
  static std::filesystem::path dir() {
    static int n = 0;
    return std::filesystem::temp_directory_path() /
           ("zorbel-parkdata-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
  }
  std::string Read(const std::string& name) { return files.ReadAllText(name).value_or("<none>"); }

  test_support::LogCapture log;
  Zorbel::Platform::DataFolder files;
  ParkData data;
};

TEST_F(ParkDataTest, InitTwelveSavesTwelveEmptyStringsUnderTheTitleIdThenTheVersion) {
  EXPECT_EQ(data.SaveFileNamePath(), "vandu-saveAB12");
  EXPECT_EQ(data.VersionFileNamePath(), "client-versionAB12");
  data.Init(12);
  data.SaveToFile();
  EXPECT_TRUE(data.HasSaveFile);
  EXPECT_EQ(Read("vandu-saveAB12"), R"({"array":["","","","","","","","","","","",""]})");
  EXPECT_EQ(Read("client-versionAB12"), "1.0.7");
}

TEST_F(ParkDataTest, SaveBuildingToChangesEntryNMinusOneAndRefusesBadIds) {
  data.Init(12);
  data.SaveBuildingTo("2_3", "5");
  // Block ids count from one and the vector from zero, so block "5" is entry 4.
  EXPECT_EQ((*data.BuildingOnBlock)[4], "2_3");
  // With twelve blocks, "0" and "13" lie just outside the range. "5x" must not be read as 5, which
  // would overwrite the building saved above. A refused id reads as nullopt, not as the empty
  // string of a free block.
  for (const char* bad : {"0", "A", "13", "-1", "5x", ""}) {
    data.SaveBuildingTo("1_1", bad);
    EXPECT_EQ(data.GetBuildingAt(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(std::count(data.BuildingOnBlock->begin(), data.BuildingOnBlock->end(), "1_1"), 0);
  EXPECT_TRUE(log.HasWarning("Not a valid block id"));
  EXPECT_EQ(data.GetBuildingAt("5"), "2_3");
}

TEST_F(ParkDataTest, ALayoutRoundTripsThroughTheFiles) {
  data.Init(12);
  data.SaveBuildingTo("1_1", "1");
  data.SaveBuildingTo("2_3", "12");
  data.SaveToFile();
  ParkData again;
  again.Attach(&files, "AB12", "1.0.7");
  // This rule accepts every id, so the comparison below rests on what the files hold. The folder,
  // title id and version have to match the first object's for the save to be found and used.
  again.SetRule({12, [](const std::string&) { return true; }});
  again.LoadFromSave();
  ASSERT_TRUE(again.HasSaveFile);
  EXPECT_EQ(*again.BuildingOnBlock, *data.BuildingOnBlock);
}

TEST_F(ParkDataTest, VersionRule) {
  data.Init(12);
  data.SaveToFile();
  struct Case {
    const char* stored;
    bool used;
    const char* log;
  };
  // The message gives the running version first, then the stored one. The comparison is exact: a
  // trailing newline alone makes the save unusable.
  for (const Case& c : {Case{"1.0.7", true, ""}, Case{"1.0.6", false, "Local save version mismatch: 1.0.7|1.0.6"},
                        Case{"1.0.7\n", false, "Local save version mismatch: 1.0.7|1.0.7\n"}}) {
    files.WriteAllText("client-versionAB12", c.stored);
    // The same object loads each time, so a refused load must also drop the layout that the 1.0.7
    // case has just loaded.
    data.LoadFromSave();
    EXPECT_EQ(data.HasSaveFile, c.used) << c.stored;
    EXPECT_EQ(data.BuildingOnBlock.has_value(), c.used) << c.stored;
    if (*c.log) {
      EXPECT_TRUE(log.HasLog(c.log)) << c.stored;
    }
  }
  // The layout file is still there; without a version beside it, it is not used.
  files.Delete("client-versionAB12");
  data.LoadFromSave();
  EXPECT_FALSE(data.HasSaveFile);
  EXPECT_TRUE(log.HasLog("Local save version not available"));
}

TEST_F(ParkDataTest, ADamagedOrForeignSaveIsNotUsed) {
  // The version matches, so each refusal below comes from the layout text itself.
  files.WriteAllText("client-versionAB12", "1.0.7");
  const std::string twelve = R"("","","","","","","","","","","")";
  for (const std::string& text :
       {std::string("{\"array\":[") + twelve + ",\"9_9\"]}", std::string("{\"array\":[") + twelve + "]}",
        std::string("not json"), std::string("{\"array\":[1,2]}"), std::string("[]"),
        std::string("{\"array\":[") + twelve + ",\"\",\"\"]}"}) {
    files.WriteAllText("vandu-saveAB12", text);
    // Without this, the message from an earlier text would satisfy the check for a later one.
    log.Errors().clear();
    data.LoadFromSave();
    EXPECT_FALSE(data.HasSaveFile) << text;
    EXPECT_FALSE(data.BuildingOnBlock) << text;
    EXPECT_TRUE(log.ErrorContains("The park save vandu-saveAB12 is not used")) << text;
  }
  // Without an "array" member, or with an empty one: no layout and no complaint.
  for (const std::string& text : {std::string("{}"), std::string("{\"array\":[]}")}) {
    files.WriteAllText("vandu-saveAB12", text);
    log.Errors().clear();
    data.LoadFromSave();
    EXPECT_FALSE(data.HasSaveFile) << text;
    EXPECT_TRUE(log.Errors().empty()) << text;
  }
}

TEST_F(ParkDataTest, ClearSavesDeletesTheLayoutOnlyAndNothingIsWrittenAfter) {
  data.Init(12);
  data.SaveToFile();
  data.ClearSaves();
  EXPECT_TRUE(log.HasWarning("Deleting park set up"));
  // ClearSaves has dropped the layout in memory too, so neither this save nor the building change
  // can bring the file back.
  data.SaveToFile();
  data.SaveBuildingTo("1_1", "1");
  EXPECT_TRUE(log.HasWarning("Park save not initialised."));
  EXPECT_FALSE(files.Exists("vandu-saveAB12"));
  EXPECT_EQ(Read("client-versionAB12"), "1.0.7");
  EXPECT_EQ(data.GetBuildingAt("1"), std::nullopt);
}

TEST_F(ParkDataTest, HeldWritesKeepTheOldFile) {
  data.Init(12);
  data.SaveBuildingTo("1_1", "1");
  data.SaveToFile();
  data.HoldWrites(true);
  // Twelve empty entries replace the layout in memory. Had the next save been written, 1_1 would
  // be gone from the file.
  data.Assign(std::vector<std::string>(12));
  data.SaveToFile();
  EXPECT_NE(Read("vandu-saveAB12").find("1_1"), std::string::npos);
}

}  // namespace
}  // namespace park_test
