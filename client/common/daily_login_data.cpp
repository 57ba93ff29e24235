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
  if (claimedIndex < 1 || claimedIndex > 6) return {};
  return {MILESTONES[claimedIndex - 1], FILLS[claimedIndex - 1]};
}

DailyLoginPopupData CreateDailyLoginData(const nlohmann::json& answer, const DailyRewardTables& tables,
                                         const LanguageData* language) {
  if (!answer.is_object() || !answer.contains("hasReward") || !answer.contains("claimedBonusId")) {
    throw Zorbel::Base::ZbException("invalid jsonObject for daily login " + answer.dump());
  }
  DailyLoginPopupData data;
  data.HasReward = answer.at("hasReward").get<bool>();
  const int32_t claimedId = answer.at("claimedBonusId").get<int32_t>();
  if (claimedId < 1) throw Zorbel::Base::ZbException("invalid jsonObject for daily login " + answer.dump());
  data.ClaimedIndex = (claimedId - 1) % DailyLoginPopupData::DAYS_PER_WEEK;
  const int32_t weekStart = claimedId - data.ClaimedIndex;
  for (int i = 0; i < DailyLoginPopupData::DAYS_PER_WEEK; ++i) {
    DailyRewardItemData& item = data.RewardDataList[static_cast<std::size_t>(i)];
    item.DayText = DayText(language, i + 1);
    const RewardAmounts reward =
        DailyLoginExtensions::GetDailyReward(*tables.Daily, *tables.Groups, *tables.Items, weekStart + i);
    item.Coins = reward.Coins;
    item.Spins = reward.Spins;
    item.Status = StatusOf(i, data.ClaimedIndex, data.HasReward);
  }
  if (answer.contains("spins")) data.Spins = answer.at("spins").get<int32_t>();
  if (answer.contains("coins")) {
    const auto& coins = answer.at("coins");
    data.Coins = Zorbel::Base::BigInteger::Parse(coins.is_string() ? coins.get<std::string>() : coins.dump());
  }
  return data;
}
