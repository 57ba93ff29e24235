// The reward tables read through GameExtensions, the daily popup data built from the backend's
// answer, the week's progress bar and the level table's experience bar and level-ups.
#include <gtest/gtest.h>

#include "common/daily_login_data.h"
#include "common/game_extensions.h"
#include "common/level_progress.h"
#include "common/level_up_rewards.h"
#include "data/content_loader.h"
#include "data/data_assets.h"
#include "data/language_data.h"
#include "foundation/zb_exception.h"

namespace {

using Zorbel::Base::BigInteger;
using Zorbel::Base::ZbException;
using Zorbel::Data::DataTable;

// Reads the game's real content tables, so many of the expected amounts below are content values:
// changing the tables means changing these numbers too.
class Rewards : public ::testing::Test {
 protected:
  Rewards() : data(Zorbel::Data::ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR)) {}
  const DataTable& Table(const std::string& name) { return data.Table(name); }
  // The pointers lead into this fixture's data and are valid only as long as it lives.
  DailyRewardTables Daily() {
    return {&Table("DailyLoginTable"), &Table("RewardGroupTable"), &Table("RewardItemTable")};
  }
  // The name and the JSON text must be set before Init, which builds the table from them. The
  // caller owns the result and has to keep it for as long as anything reads from it.
  static std::unique_ptr<DataTable> MakeTable(const std::string& name, const std::string& json) {
    auto table = std::make_unique<DataTable>();
    table->TableName = name;
    table->JsonAsset = json;
    table->Init();
    return table;
  }
  Zorbel::Data::DataAssets data;
};

TEST_F(Rewards, AGroupSumsItsItemsByKindAndALaterItemOfAKindReplacesAnEarlierOne) {
  const RewardAmounts day7 = DailyLoginExtensions::GetDailyReward(*Daily().Daily, *Daily().Groups, *Daily().Items, 7);
  EXPECT_EQ(day7.Coins, 1000);
  EXPECT_EQ(day7.Spins, 15);
  // Items 1 and 3 are both of type 2, which lands in the coins, and item 2 of type 1 lands in the
  // spins. The coins end as the later amount alone, not as that amount plus 10. It has 20 digits,
  // too many for 64 bits, so it also shows that amounts are read without being cut.
  auto groups = MakeTable("groups", R"([{"id": 1, "csv": "1,2,3"}])");
  auto items = MakeTable("items", R"([{"id": 1, "type": 2, "amount": "10"}, {"id": 2, "type": 1, "amount": "4"},
                                      {"id": 3, "type": 2, "amount": "99999999999999999999"}])");
  const RewardAmounts mixed = GameExtensions::GetItem(*groups, *items, 1);
  EXPECT_EQ(mixed.Coins, BigInteger::Parse("99999999999999999999"));
  EXPECT_EQ(mixed.Spins, 4);
}

// FAIL leaves the test by returning, not by throwing a ZbException, so the handlers below it do
// not swallow a missing exception.
TEST_F(Rewards, MissingDaysAndGroupsFailNamingThem) {
  try {
    DailyLoginExtensions::GetDailyReward(*Daily().Daily, *Daily().Groups, *Daily().Items, 999);
    FAIL();
  } catch (const ZbException& error) {
    EXPECT_STREQ(error.what(), "can not find id 999 in daily login table.");
  }
  try {
    GameExtensions::GetItem(Table("RewardGroupTable"), Table("RewardItemTable"), 424242);
    FAIL();
  } catch (const ZbException& error) {
    EXPECT_STREQ(error.what(), "can not find group id 424242 in the group item table.");
  }
}

TEST_F(Rewards, TheAdvertRewardIsTheFirstItemOfTheGroupsOfTheLastLevelRowReached) {
  const RewardAmounts level1 =
      GameExtensions::GetAdsReward(Table("AdsRewardTable"), Table("RewardGroupTable"), Table("RewardItemTable"), 1);
  EXPECT_EQ(level1.Coins, 300);
  EXPECT_EQ(level1.Spins, 5);
  const RewardAmounts level7 =
      GameExtensions::GetAdsReward(Table("AdsRewardTable"), Table("RewardGroupTable"), Table("RewardItemTable"), 7);
  EXPECT_EQ(level7.Coins, 420);
  EXPECT_EQ(level7.Spins, 7);
  // Level 0 lies before the first row, so no row is reached. That yields zero amounts and not an
  // exception, unlike a missing day or group.
  const RewardAmounts none =
      GameExtensions::GetAdsReward(Table("AdsRewardTable"), Table("RewardGroupTable"), Table("RewardItemTable"), 0);
  EXPECT_EQ(none.Coins, 0);
  EXPECT_EQ(none.Spins, 0);
}

// Bonus ids run on across the weeks. Id 9 gives (9 - 1) % 7 = 1, the second day of the week that
// starts at id 8. The rewards are looked up by the running id, while the day texts start again at
// 1. With a reward in the answer, day 2 counts as being claimed and day 3 as the next one.
TEST_F(Rewards, ClaimedDayNineWithARewardShowsTheSecondWeekWithDayTwoClaiming) {
  const DailyLoginPopupData popup =
      CreateDailyLoginData({{"hasReward", true}, {"claimedBonusId", 9}, {"coins", "400"}, {"spins", 0}}, Daily(),
                           &data.Language("LanguageData"));
  EXPECT_TRUE(popup.HasReward);
  EXPECT_EQ(popup.ClaimedIndex, 1);
  EXPECT_EQ(popup.Coins, 400);
  using S = DailyRewardStatus;
  const S expected[] = {S::CLAIMED,     S::CLAIMING,    S::ABOUT_TO_CLAIM, S::NOT_CLAIMED,
                        S::NOT_CLAIMED, S::NOT_CLAIMED, S::NOT_CLAIMED};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(popup.RewardDataList[i].Status, expected[i]) << "day " << i + 1;
  // Bonus ids 8 to 14: day 8 pays 200 coins, day 9 400.
  EXPECT_EQ(popup.RewardDataList[0].Coins, 200);
  EXPECT_EQ(popup.RewardDataList[1].Coins, 400);
  EXPECT_EQ(popup.RewardDataList[0].DayText, "Day 1");
  EXPECT_EQ(popup.RewardDataList[6].DayText, "Day 7");
}

// Id 7 is the edge of the week: (7 - 1) % 7 = 6 keeps it on the last day instead of moving on to
// the next week. Without a reward that day is already claimed. Coins and spins may be absent from
// such an answer and then count as 0, and a null language is accepted.
TEST_F(Rewards, ClaimedDaySevenWithoutARewardShowsTheWholeWeekClaimed) {
  const DailyLoginPopupData popup =
      CreateDailyLoginData({{"hasReward", false}, {"claimedBonusId", 7}}, Daily(), nullptr);
  EXPECT_FALSE(popup.HasReward);
  EXPECT_EQ(popup.ClaimedIndex, 6);
  EXPECT_EQ(popup.Coins, 0);
  EXPECT_EQ(popup.Spins, 0);
  for (const auto& day : popup.RewardDataList) EXPECT_EQ(day.Status, DailyRewardStatus::CLAIMED);
}

// The cases are a missing id, a missing flag, a null answer, an id below the first day, a flag of
// the wrong type and coins that are not a number. Coins may be left out, but once present they
// must be readable. The message carries the whole answer, so the failing one can be recognized.
TEST_F(Rewards, AnAnswerWithoutTheClaimMembersIsRefused) {
  for (const nlohmann::json& answer :
       {nlohmann::json{{"hasReward", true}}, nlohmann::json{{"claimedBonusId", 3}}, nlohmann::json(nullptr),
        nlohmann::json{{"hasReward", true}, {"claimedBonusId", 0}},
        nlohmann::json{{"hasReward", "yes"}, {"claimedBonusId", 2}},
        nlohmann::json{{"hasReward", true}, {"claimedBonusId", 2}, {"coins", "lots"}}}) {
    try {
      CreateDailyLoginData(answer, Daily(), nullptr);
      FAIL() << answer.dump();
    } catch (const ZbException& error) {
      EXPECT_EQ(std::string(error.what()), "invalid jsonObject for daily login " + answer.dump());
    }
  }
}

// The index counts from 0. Index 5 still stands at two milestones, and only the last day, index 6,
// brings the third and fills the bar. The thirds are fixed at three decimals, so 0.333 is the
// exact expected value and not 1/3.
TEST(WeeklyProgressTable, MilestonesAndFillFollowTheClaimedIndex) {
  const struct {
    int index, milestones;
    float fill;
  } cases[] = {{0, 0, 0.0f}, {1, 1, 0.333f}, {2, 2, 0.667f}, {5, 2, 0.667f}, {6, 3, 1.0f}};
  for (const auto& c : cases) {
    const WeeklyProgress progress = WeeklyProgress::Of(c.index);
    EXPECT_EQ(progress.Milestones, c.milestones) << c.index;
    EXPECT_FLOAT_EQ(progress.Fill, c.fill) << c.index;
  }
}

TEST_F(Rewards, TheBarCountsInsideTheLevelAndExperiencePastTwoThresholdsGainsTwoLevels) {
  const LevelProgress levels(Table("LevelUpTable"), "LevelUpXpReq");
  const XpBarState bar = levels.Bar(1, 3);
  EXPECT_EQ(bar.Progress, 3);
  EXPECT_EQ(bar.Max, 5);
  // Levels 2 and 3 start at 5 and 20 experience, level 4 at 45.
  const LevelUpResult result = levels.LevelUps(1, 25);
  EXPECT_EQ(result.Level, 3);
  EXPECT_EQ(result.Count, 2);
  EXPECT_EQ(result.Bar.Progress, 5);
  EXPECT_EQ(result.Bar.Max, 25);
  EXPECT_EQ(levels.LevelUps(3, 25).Count, 0);
}

// The last row has no next threshold, so the count of levels must stop there, and a fixed maximum
// replaces the distance to the next level. The largest int is used both as threshold and as
// experience to catch overflow: from level 2 the distance is 2147483647 - 10 = 2147483637. A level
// without a row throws.
TEST_F(Rewards, TheTopLevelNeitherLoopsNorOverflows) {
  auto table = MakeTable("levels", R"([{"lv": 1, "xp": 0}, {"lv": 2, "xp": 10}, {"lv": 3, "xp": 2147483647}])");
  const LevelProgress levels(*table, "xp");
  const LevelUpResult top = levels.LevelUps(1, 2147483647);
  EXPECT_EQ(top.Level, 3);
  EXPECT_EQ(top.Count, 2);
  EXPECT_EQ(top.Bar.Max, LevelProgress::TOP_LEVEL_XP_MAX);
  EXPECT_EQ(levels.LevelUps(3, 2147483647).Count, 0);
  EXPECT_EQ(levels.Bar(2, 5).Max, 2147483637);
  EXPECT_THROW(levels.Bar(9, 0), ZbException);
}

TEST_F(Rewards, ALevelJumpSumsTheRewardsOfEveryLevelGained) {
  LevelUpRewardTables tables{&Table("LevelUpTable"),
                             "LevelUpRewardGroupId",
                             &Table("RewardGroupTable"),
                             &Table("RewardItemTable"),
                             &Table("BlockUnlockByLvlTable"),
                             "BlockUnlockLevel",
                             &Table("BuildingTypeUnlockTable"),
                             "BuildingUnlockLevel"};
  // The starting level is left out and the final one included: levels 5 and 6 pay 350 + 380 coins
  // and 5 + 5 spins, while level 4 was paid when it was reached.
  const LevelUpRewards rewards = LevelUpRewards::Sum(tables, 4, 6);
  EXPECT_EQ(rewards.Coins, 350 + 380);
  EXPECT_EQ(rewards.Spins, 10);
  EXPECT_EQ(rewards.Blocks, 2);
  ASSERT_TRUE(rewards.BuildingType.has_value());
  EXPECT_EQ(*rewards.BuildingType, 2);
  // Stopping at level 5 unlocks no building type, so the type 2 found above comes from level 6.
  // The empty optional keeps "none unlocked" apart from any real type number.
  EXPECT_FALSE(LevelUpRewards::Sum(tables, 4, 5).BuildingType.has_value());
}

}  // namespace
