/*
 * Turns the backend's answer to the daily bonus request into the seven tiles of the popup.
 * CreateDailyLoginData first has ReadAnswer check the members, so a bad answer throws before a
 * reward table is read. It then works out the week around the answered day and gives each tile its
 * text, table reward and status.
 */
#include "common/daily_login_data.h"

#include "common/game_extensions.h"
#include "data/language_data.h"
#include "foundation/text_format.h"
#include "foundation/zb_exception.h"

namespace {

constexpr const char* DAY_TEXT_KEY = "daily_login_day";

std::string DayText(const LanguageData* language, int day) {
  const std::string pattern = language ? language->StringValue(DAY_TEXT_KEY) : std::string("[") + DAY_TEXT_KEY + "]";
  return Zorbel::Base::Format(pattern, "", day);
}

// With claimedIndex 2, tiles 0 and 1 are CLAIMED, tile 2 is CLAIMING if hasReward is set and
// CLAIMED otherwise, and tile 3 is ABOUT_TO_CLAIM. At index 6 no tile is ABOUT_TO_CLAIM.
DailyRewardStatus StatusOf(int index, int claimedIndex, bool hasReward) {
  if (index < claimedIndex) return DailyRewardStatus::CLAIMED;
  if (index == claimedIndex) return hasReward ? DailyRewardStatus::CLAIMING : DailyRewardStatus::CLAIMED;
  if (index == claimedIndex + 1) return DailyRewardStatus::ABOUT_TO_CLAIM;
  return DailyRewardStatus::NOT_CLAIMED;
}

}  // namespace

WeeklyProgress WeeklyProgress::Of(int32_t claimedIndex) {
  static constexpr int32_t MILESTONES[] = {1, 2, 2, 2, 2, 3};
  static constexpr float FILLS[] = {0.333f, 0.667f, 0.667f, 0.667f, 0.667f, 1.0f};
  // Index 0 gives no milestone and an empty bar; the check also keeps the lookups inside the
  // six-entry tables.
  if (claimedIndex < 1 || claimedIndex > 6) return {};
  return {MILESTONES[claimedIndex - 1], FILLS[claimedIndex - 1]};
}

namespace {

[[noreturn]] void FailAnswer(const nlohmann::json& answer) {
  throw Zorbel::Base::ZbException("invalid jsonObject for daily login " + answer.dump());
}

// The answer's members as the popup needs them; a member of the wrong kind fails like a missing one.
struct DailyAnswer {
  bool HasReward = false;
  int32_t ClaimedBonusId = 0;
  int32_t Spins = 0;
  Zorbel::Base::BigInteger Coins;
};

DailyAnswer ReadAnswer(const nlohmann::json& answer) {
  if (!answer.is_object() || !answer.contains("hasReward") || !answer.contains("claimedBonusId")) FailAnswer(answer);
  DailyAnswer read;
  try {
    read.HasReward = answer.at("hasReward").get<bool>();
    read.ClaimedBonusId = answer.at("claimedBonusId").get<int32_t>();
    if (answer.contains("spins")) read.Spins = answer.at("spins").get<int32_t>();
  } catch (const nlohmann::json::exception&) {
    FailAnswer(answer);
  }
  // Ids count from 1; a 0 would give the caller index -1, which is no tile.
  if (read.ClaimedBonusId < 1) FailAnswer(answer);
  if (answer.contains("coins")) {
    const auto& coins = answer.at("coins");
    // A string is taken raw because dump() would put quotes around it; a number is parsed from its
    // printed form.
    if (!Zorbel::Base::BigInteger::TryParse(coins.is_string() ? coins.get<std::string>() : coins.dump(), read.Coins)) {
      FailAnswer(answer);
    }
  }
  return read;
}

}  // namespace

DailyLoginPopupData CreateDailyLoginData(const nlohmann::json& answer, const DailyRewardTables& tables,
                                         const LanguageData* language) {
  const DailyAnswer read = ReadAnswer(answer);
  DailyLoginPopupData data;
  data.HasReward = read.HasReward;
  // Id 10 gives index 9 % 7 = 2 and weekStart 8, so the tiles show days 8 to 14.
  data.ClaimedIndex = (read.ClaimedBonusId - 1) % DailyLoginPopupData::DAYS_PER_WEEK;
  const int32_t weekStart = read.ClaimedBonusId - data.ClaimedIndex;
  for (int i = 0; i < DailyLoginPopupData::DAYS_PER_WEEK; ++i) {
    DailyRewardItemData& item = data.RewardDataList[static_cast<std::size_t>(i)];
    item.DayText = DayText(language, i + 1);
    const RewardAmounts reward =
        DailyLoginExtensions::GetDailyReward(*tables.Daily, *tables.Groups, *tables.Items, weekStart + i);
    item.Coins = reward.Coins;
    item.Spins = reward.Spins;
    item.Status = StatusOf(i, data.ClaimedIndex, data.HasReward);
  }
  // Today's grant comes from the answer, not from the table reward on the tile.
  data.Spins = read.Spins;
  data.Coins = read.Coins;
  data.ClaimedBonusId = read.ClaimedBonusId;
  return data;
}
