#pragma once
// The analytics vocabulary: events sent with numbered values (the name sent is the member's name)
// and the attribution milestones, whose value indexes the deployment's token list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zorbel::Analytics {

enum class EventEnum : int32_t {
  FTUE = 1,
  SPIN_START = 2,
  SPIN_END = 3,
  FREE_SPIN = 4,
  MINI_GAME = 5,
  QUEST_PTS_GAIN = 6,
  QUEST_COMPLETE = 7,
  BUY_SELL_BUILDING = 8,
  MERGE_BUILDING = 9,
  UNLOCK_BUILDING = 10,
  LEVEL_UP = 11,
  UNLOCK_BUILDING_TYPE = 12,
  LOGIN = 13,
  DAILY_REWARDS = 14,
  OPEN_ADS = 15,
  COMPLETE_ADS = 16,
};

enum class EventEnumWithoutParam : int32_t {
  TUTORIAL_FTUE_COMPLETE = 0,
  TUTORIAL_AUTOSPIN_UNLOCK = 1,
  TUTORIAL_QUEST_UNLOCK = 2,
  TUTORIAL_BET_UNLOCK = 3,
  TUTORIAL_BLDTYPE2_UNLOCK = 4,
  SPIN_50 = 5,
  SPIN_100 = 6,
  SPIN_200 = 7,
  QUEST_1_COMPLETE = 8,
  QUEST_5_COMPLETE = 9,
  QUEST_10_COMPLETE = 10,
  LEVEL_UP_3 = 11,
  LEVEL_UP_5 = 12,
  LEVEL_UP_6 = 13,
  LEVEL_UP_7 = 14,
  LEVEL_UP_8 = 15,
  LEVEL_UP_9 = 16,
  LEVEL_UP_10 = 17,
  LEVEL_UP_15 = 18,
  LEVEL_UP_20 = 19,
  LEVEL_UP_25 = 20,
  LEVEL_UP_30 = 21,
  LEVEL_UP_40 = 22,
  LEVEL_UP_50 = 23,
  LEVEL_UP_55 = 24,
  UNLOCK_BUILDING_TYPE_2 = 25,
  UNLOCK_BUILDING_TYPE_3 = 26,
  UNLOCK_BUILDING_TYPE_4 = 27,
};

inline constexpr int ATTRIBUTION_TOKEN_COUNT = 28;

std::string EventName(EventEnum event);
std::string MilestoneName(EventEnumWithoutParam milestone);
// The milestone of that name ("LEVEL_UP_5"), or nothing.
std::optional<EventEnumWithoutParam> MilestoneNamed(const std::string& name);

}  // namespace Zorbel::Analytics
