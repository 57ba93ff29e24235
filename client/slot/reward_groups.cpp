/*
 * Turns a group id into spins and coins by following the group's comma-separated keys to the item
 * rows. Both rewards share ForEachItem and differ only in whether an item overwrites or adds to
 * the total. Both leave the tables' selected rows moved.
 */
#include "slot/reward_groups.h"

#include <sstream>

#include "slot/slot_machine_m.h"

namespace {

constexpr int SPIN_ITEM = 1;
constexpr int COIN_ITEM = 2;

// Calls `item(type, amountText)` for every item of group `groupId`, in the group's order.
template <class Visit>
int ForEachItem(const SlotMachineM& model, int groupId, Visit item) {
  model.RewardGroupTable->SetRow(std::to_string(groupId));
  std::stringstream keys(model.RewardGroupCsv->Value());
  int count = 0;
  // "4,7" visits items 4 and 7; an empty list visits none and returns 0.
  for (std::string key; std::getline(keys, key, ',');) {
    model.RewardItemTable->SetRow(key);
    item(model.RewardItemType->Value(), model.RewardItemAmount->Value());
    ++count;
  }
  return count;
}

}  // namespace

GroupReward RewardGroups::QuestReward(const SlotMachineM& model, int groupId) {
  GroupReward reward;
  reward.Items = ForEachItem(model, groupId, [&reward](int type, const std::string& amount) {
    // Assignment instead of addition makes the last spin item win.
    if (type == SPIN_ITEM) reward.Spins = std::stoi(amount);
    if (type == COIN_ITEM) reward.Coins = Zorbel::Base::BigInteger::Parse(amount);
    reward.LastItemAmount = amount;
  });
  return reward;
}

GroupReward RewardGroups::LevelUpReward(const SlotMachineM& model, int level, int levelUpTimes) {
  GroupReward reward;
  for (int i = 0; i < levelUpTimes; ++i) {
    // Level 7 gained with 3 level-ups reads the rows of levels 7, 6 and 5.
    model.LevelUpTable->SetRow(std::to_string(level - i));
    reward.Items +=
        ForEachItem(model, model.LevelUpRewardGroupId->Value(), [&reward](int type, const std::string& amount) {
          if (type == SPIN_ITEM) reward.Spins += std::stoi(amount);
          if (type == COIN_ITEM) reward.Coins = reward.Coins + Zorbel::Base::BigInteger::Parse(amount);
          reward.LastItemAmount = amount;
        });
  }
  return reward;
}
