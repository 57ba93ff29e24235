#pragma once
// What the daily login popup shows: the seven days of the bonus week that holds the day the backend
// answered, each with its reward and status, and what today's claim grants.
//
// The days are the backend's days: the popup data is built only from the backend's answer to the
// daily bonus request ("hasReward", "claimedBonusId", and "coins" and "spins" with a claim), never
// from the device clock.
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/big_integer.h"

class LanguageData;

namespace Zorbel::Data {
class DataTable;
}

enum class DailyRewardStatus : int32_t { CLAIMED = 0, CLAIMING = 1, ABOUT_TO_CLAIM = 2, NOT_CLAIMED = 3 };

struct DailyRewardItemData {
  Zorbel::Base::BigInteger Coins;
  int32_t Spins = 0;
  std::string DayText;
  DailyRewardStatus Status = DailyRewardStatus::NOT_CLAIMED;
};

struct DailyLoginPopupData {
  static constexpr int DAYS_PER_WEEK = 7;
  bool HasReward = false;
  // The day the backend answered (1 = the first day of the first week).
  int32_t ClaimedBonusId = 0;
  // The claimed day's position in its week, 0..6.
  int32_t ClaimedIndex = 0;
  // Granted by today's claim (0 without a claim).
  Zorbel::Base::BigInteger Coins;
  int32_t Spins = 0;
  std::array<DailyRewardItemData, DAYS_PER_WEEK> RewardDataList;
};

// The tables the daily rewards are read from.
struct DailyRewardTables {
  const Zorbel::Data::DataTable* Daily = nullptr;
  const Zorbel::Data::DataTable* Groups = nullptr;
  const Zorbel::Data::DataTable* Items = nullptr;
};

// How far the week's progress bar is filled: three milestones, reached on the second, third and
// seventh day of the week.
struct WeeklyProgress {
  int32_t Milestones = 0;
  float Fill = 0.0f;
  static WeeklyProgress Of(int32_t claimedIndex);
};

// Builds the popup data from the backend's answer. Fails with a ZbException "invalid jsonObject for
// daily login {0}" when the answer lacks "hasReward" or "claimedBonusId" (or is not an object, or a
// member is of the wrong kind), and
// with the reward tables' errors for a day they lack. `language` may be null (the day texts then show
// their key). The day text is "daily_login_day" with the day number as its {1}.
DailyLoginPopupData CreateDailyLoginData(const nlohmann::json& answer, const DailyRewardTables& tables,
                                         const LanguageData* language);
