/*
 * Builds the data a slot model runs on out of rows written in the code. A TestTable takes its rows
 * as JSON text and then gets typed fields added to it; ModelAssets makes a set of such tables, and
 * Bind points the model's members at them and at the plain fields beside them. Generator does the
 * same for the index table of a SpinResults. Fields are fetched by position, so the order in which
 * the constructor adds the columns and the positions used in Bind have to change together.
 */
#include "tests/slot/slot_test_support.h"

namespace SlotTest {

using namespace Zorbel::Data;

// The name and the rows are in place before Init runs. Fields come later through Add, which keeps
// each one alive in this object and hands the table a pointer to it.
TestTable::TestTable(const std::string& name, const std::string& rowsJson) {
  table.TableName = name;
  table.JsonAsset = rowsJson;
  table.Init();
}

// The tests work out their expected numbers from these rows, so a changed value here changes what
// they must expect. For example, size 4 (1.5) with combo 2 (1.25) gives 1.875, which is cut to 1
// and pays 10 coins at level 1 with a bet of 1.
ModelAssets::ModelAssets()
    : Recharge(
          "SpinRechargeTable",
          R"([{"SpinRechargeAmt":1,"SpinRechargeIntervals":120,"SpinRechargeMax":50,"SpinRechargeLvlMin":1,"SpinRechargeLvlMax":99}])"),
      Levels(
          "PlayerLvlTable",
          R"([{"Lv[id]":1,"SpinLvlPayOut":10,"PlayerLevelFreeSpin":3},{"Lv[id]":2,"SpinLvlPayOut":20,"PlayerLevelFreeSpin":4}])"),
      Combo(
          "ComboBonusTable",
          R"([{"Combo[id]":1,"ComboMultiplier":1},{"Combo[id]":2,"ComboMultiplier":1.25},{"Combo[id]":3,"ComboMultiplier":1.5}])"),
      Sizes(
          "SymbolCountBonusTable",
          R"([{"Size[id]":3,"SymbolCountMultiplier":1},{"Size[id]":4,"SymbolCountMultiplier":1.5},{"Size[id]":5,"SymbolCountMultiplier":2},{"Size[id]":6,"SymbolCountMultiplier":1.2}])"),
      Quests(
          "QuestReqTable",
          R"([{"QuestId[id]":1,"QuestRequirement":30,"QuestRewardGroup":501},{"QuestId[id]":2,"QuestRequirement":60,"QuestRewardGroup":502}])"),
      LevelUps(
          "LevelUpTable",
          R"([{"LevelUpLv[id]":1,"LevelUpRewardGroupId":601},{"LevelUpLv[id]":2,"LevelUpRewardGroupId":602},{"LevelUpLv[id]":3,"LevelUpRewardGroupId":603}])"),
      RewardGroups(
          "RewardGroupTable",
          R"([{"RewardGroupId[id]":501,"RewardGroupCsv":"1,2"},{"RewardGroupId[id]":502,"RewardGroupCsv":"3"},)"
          R"({"RewardGroupId[id]":601,"RewardGroupCsv":"3"},{"RewardGroupId[id]":602,"RewardGroupCsv":"2,4"},{"RewardGroupId[id]":603,"RewardGroupCsv":"1,3"}])"),
      RewardItems(
          "RewardItemTable",
          R"([{"RewardItemId[id]":1,"RewardItemType":2,"RewardItemAmount":"500"},{"RewardItemId[id]":2,"RewardItemType":1,"RewardItemAmount":"5"},)"
          R"({"RewardItemId[id]":3,"RewardItemType":2,"RewardItemAmount":"99999999999"},{"RewardItemId[id]":4,"RewardItemType":1,"RewardItemAmount":"2"}])"),
      BetOptions("BetOptionsTable",
                 R"([{"BetSpinRangeLow":0,"BetOptionsCsv":"1,2"},{"BetSpinRangeLow":10,"BetOptionsCsv":"1,2,5"}])"),
      QuestPoints(
          "QuestPointsTable",
          R"([{"QuestBonusType[id]":1,"QuestTriggerPoints":5},{"QuestBonusType[id]":2,"QuestTriggerPoints":3},{"QuestBonusType[id]":3,"QuestTriggerPoints":10}])") {
  // The order of the Add calls within a table gives each column the position that Bind asks for. A
  // column inserted in the middle shifts the ones after it.
  Recharge.Add<DataFieldInt>("SpinRechargeAmt");
  Recharge.Add<DataFieldInt>("SpinRechargeIntervals");
  Recharge.Add<DataFieldInt>("SpinRechargeMax");
  Recharge.Add<DataFieldInt>("SpinRechargeLvlMin");
  Recharge.Add<DataFieldInt>("SpinRechargeLvlMax");
  // The single recharge row, for levels 1 to 99, is made the current one here; the other tables
  // get no current row in this constructor.
  Recharge.table.SetRow(0);
  Levels.Add<DataFieldInt>("Lv[id]");
  Levels.Add<DataFieldInt>("SpinLvlPayOut");
  Levels.Add<DataFieldInt>("PlayerLevelFreeSpin");
  Combo.Add<DataFieldInt>("Combo[id]");
  Combo.Add<DataFieldFloat>("ComboMultiplier");
  Sizes.Add<DataFieldInt>("Size[id]");
  Sizes.Add<DataFieldFloat>("SymbolCountMultiplier");
  Quests.Add<DataFieldInt>("QuestId[id]");
  Quests.Add<DataFieldInt>("QuestRequirement");
  Quests.Add<DataFieldInt>("QuestRewardGroup");
  LevelUps.Add<DataFieldInt>("LevelUpLv[id]");
  LevelUps.Add<DataFieldInt>("LevelUpRewardGroupId");
  RewardGroups.Add<DataFieldInt>("RewardGroupId[id]");
  RewardGroups.Add<DataFieldString>("RewardGroupCsv");
  RewardItems.Add<DataFieldInt>("RewardItemId[id]");
  RewardItems.Add<DataFieldInt>("RewardItemType");
  // Amounts are kept as text because 99999999999 does not fit a 32-bit int.
  RewardItems.Add<DataFieldString>("RewardItemAmount");
  BetOptions.Add<DataFieldInt>("BetSpinRangeLow");
  BetOptions.Add<DataFieldString>("BetOptionsCsv");
  QuestPoints.Add<DataFieldInt>("QuestBonusType[id]");
  QuestPoints.Add<DataFieldInt>("QuestTriggerPoints");
}

namespace {
// The cast yields null when the column was added with another field type than the one asked for,
// so the type here must match the one given to Add.
template <class Field>
Field* FieldOf(TestTable& table, std::size_t index) {
  return dynamic_cast<Field*>(table.table.Fields().at(index));
}
}  // namespace

// Stores addresses, not values: a test that changes a field of these assets changes what the model
// reads. The assets must therefore stay at the same address while the model uses them.
void ModelAssets::Bind(SlotMachineM& model) {
  model.StateDataObject = &SharedState;
  model.IsSlotMachineIdle = &Idle;
  model.ErrorTracker = Errors;
  model.BoardWidth = &BoardWidth;
  model.BoardHeight = &BoardHeight;
  model.AnimConfig = &Timings;
  model.PlayerSpins = &PlayerSpins;
  model.PlayerBackendId = &PlayerBackendId;
  model.PlayerCoins = &PlayerCoins;
  model.PlayerLastRechargeTime = &PlayerLastRechargeTime;
  model.PlayerLevel = &PlayerLevel;
  model.PlayerQuestId = &PlayerQuestId;
  model.PlayerQuestPoints = &PlayerQuestPoints;
  model.SpinRechargeTable = &Recharge.table;
  // This table has no id column, so its values start at position 0.
  model.SpinRechargeAmt = FieldOf<DataFieldInt>(Recharge, 0);
  model.SpinRechargeIntervals = FieldOf<DataFieldInt>(Recharge, 1);
  model.SpinRechargeMax = FieldOf<DataFieldInt>(Recharge, 2);
  model.SpinRechargeLvlMin = FieldOf<DataFieldInt>(Recharge, 3);
  model.SpinRechargeLvlMax = FieldOf<DataFieldInt>(Recharge, 4);
  model.SpinLockTime = &SpinLockTime;
  model.PlayerLvlTable = &Levels.table;
  // Position 0 is the id column here, so the values start at 1.
  model.SpinLvlPayOut = FieldOf<DataFieldInt>(Levels, 1);
  model.PlayerLevelFreeSpin = FieldOf<DataFieldInt>(Levels, 2);
  model.ComboBonusTable = &Combo.table;
  model.ComboMultiplier = FieldOf<DataFieldFloat>(Combo, 1);
  model.SymbolCountBonusTable = &Sizes.table;
  model.SymbolCountMultiplier = FieldOf<DataFieldFloat>(Sizes, 1);
  model.QuestReqTable = &Quests.table;
  model.QuestRequirement = FieldOf<DataFieldInt>(Quests, 1);
  model.QuestRewardGroup = FieldOf<DataFieldInt>(Quests, 2);
  model.LevelUpTable = &LevelUps.table;
  model.LevelUpRewardGroupId = FieldOf<DataFieldInt>(LevelUps, 1);
  model.RewardGroupTable = &RewardGroups.table;
  model.RewardGroupCsv = FieldOf<DataFieldString>(RewardGroups, 1);
  model.RewardItemTable = &RewardItems.table;
  model.RewardItemType = FieldOf<DataFieldInt>(RewardItems, 1);
  model.RewardItemAmount = FieldOf<DataFieldString>(RewardItems, 2);
  model.QuestPointsTable = &QuestPoints.table;
  model.QuestTriggerPoints = FieldOf<DataFieldInt>(QuestPoints, 1);
  model.QuestUnlockAtLvl = &QuestUnlockAtLvl;
  model.BetMultiplier = &BetMultiplier;
  model.BetOptionsTable = &BetOptions.table;
  // The lower spin bound is bound as well, since it decides which row of bets applies.
  model.BetSpinRangeLow = FieldOf<DataFieldInt>(BetOptions, 0);
  model.BetOptionsCsv = FieldOf<DataFieldString>(BetOptions, 1);
}

// With the default "[]" the index table has its three columns but no rows, which is enough for
// tests that pick a stored result by its id.
Generator::Generator(const std::string& results, const std::string& indexRows, const std::string& tutorialResults)
    : Index("SpinResultsOrg", indexRows) {
  Results.SpinResultsOrg = &Index.table;
  // Add returns a reference to a field held by its own pointer, so the addresses taken here stay
  // valid while further columns are added.
  Results.SpinResultsRtp = &Index.Add<DataFieldFloat>("SpinResultsRtp");
  Results.SpinResultsBonusType = &Index.Add<DataFieldInt>("SpinResultsBonusType");
  Results.SpinResultsCsvIds = &Index.Add<DataFieldString>("SpinResultsCsvIds");
  Results.JsonResults = results;
  Results.TutorialJsonResults = tutorialResults;
  Results.CollectionSymbols = {SymbolData{'X'}};
  Results.Random = &Random;
}

}  // namespace SlotTest
