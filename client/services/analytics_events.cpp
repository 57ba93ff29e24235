/*
 * Turns analytics enum values into their names and, for milestones, names back into values. The
 * tables are tied to the enumerations by position alone, so a table and its enumeration have to
 * change together and in the same order. Events are numbered from 1 and milestones from 0, which
 * is why only the event lookup shifts its index. A value outside its table is given as its number
 * in text.
 */
#include "services/analytics_events.h"

#include <array>

namespace Zorbel::Analytics {
namespace {

// Entry i names the event with value i + 1: FTUE is 1 at index 0, and COMPLETE_ADS is 16 at index
// 15. Raising the size without adding a name would leave a null pointer at the end, from which no
// string can be built.
constexpr std::array<const char*, 16> EVENT_NAMES = {
    "FTUE",           "SPIN_START",        "SPIN_END",       "FREE_SPIN",       "MINI_GAME", "QUEST_PTS_GAIN",
    "QUEST_COMPLETE", "BUY_SELL_BUILDING", "MERGE_BUILDING", "UNLOCK_BUILDING", "LEVEL_UP",  "UNLOCK_BUILDING_TYPE",
    "LOGIN",          "DAILY_REWARDS",     "OPEN_ADS",       "COMPLETE_ADS"};

// Entry i names the milestone with value i, so "LEVEL_UP_5" stands at index 12. An entry inserted
// in the middle would shift the names of all later milestones.
constexpr std::array<const char*, ATTRIBUTION_TOKEN_COUNT> MILESTONE_NAMES = {"TUTORIAL_FTUE_COMPLETE",
                                                                              "TUTORIAL_AUTOSPIN_UNLOCK",
                                                                              "TUTORIAL_QUEST_UNLOCK",
                                                                              "TUTORIAL_BET_UNLOCK",
                                                                              "TUTORIAL_BLDTYPE2_UNLOCK",
                                                                              "SPIN_50",
                                                                              "SPIN_100",
                                                                              "SPIN_200",
                                                                              "QUEST_1_COMPLETE",
                                                                              "QUEST_5_COMPLETE",
                                                                              "QUEST_10_COMPLETE",
                                                                              "LEVEL_UP_3",
                                                                              "LEVEL_UP_5",
                                                                              "LEVEL_UP_6",
                                                                              "LEVEL_UP_7",
                                                                              "LEVEL_UP_8",
                                                                              "LEVEL_UP_9",
                                                                              "LEVEL_UP_10",
                                                                              "LEVEL_UP_15",
                                                                              "LEVEL_UP_20",
                                                                              "LEVEL_UP_25",
                                                                              "LEVEL_UP_30",
                                                                              "LEVEL_UP_40",
                                                                              "LEVEL_UP_50",
                                                                              "LEVEL_UP_55",
                                                                              "UNLOCK_BUILDING_TYPE_2",
                                                                              "UNLOCK_BUILDING_TYPE_3",
                                                                              "UNLOCK_BUILDING_TYPE_4"};

}  // namespace

std::string EventName(EventEnum event) {
  // QUEST_COMPLETE is 7 and reads index 6. A value of 0 wraps round to the largest unsigned
  // number, fails the bounds check and comes out as "0".
  const auto index = static_cast<std::size_t>(event) - 1;
  return index < EVENT_NAMES.size() ? EVENT_NAMES[index] : std::to_string(static_cast<int32_t>(event));
}

std::string MilestoneName(EventEnumWithoutParam milestone) {
  // A negative value becomes a very large index in this conversion, so the single upper bound
  // covers both ends; 28 comes out as "28".
  const auto index = static_cast<std::size_t>(milestone);
  return index < MILESTONE_NAMES.size() ? MILESTONE_NAMES[index] : std::to_string(static_cast<int32_t>(milestone));
}

std::optional<EventEnumWithoutParam> MilestoneNamed(const std::string& name) {
  for (std::size_t i = 0; i < MILESTONE_NAMES.size(); ++i) {
    // The match is exact and case-sensitive, and the index found is the milestone's value.
    // "LEVEL_UP_4" has no entry and gives nothing, and so does a number in text such as "28".
    if (name == MILESTONE_NAMES[i]) return static_cast<EventEnumWithoutParam>(i);
  }
  return std::nullopt;
}

}  // namespace Zorbel::Analytics
