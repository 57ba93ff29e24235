#pragma once
// Reads the reward groups of the content: a group (RewardGroupTable) names its items by key in
// RewardGroupCsv, each item (RewardItemTable) is spins (type 1) or coins (type 2) with its amount.
//
// A quest pays one group, in which the last item of each type wins (the quest meter shows that
// reward); a level-up of several levels at once pays the group of every level gained, from the current
// level down, and the items of all those groups add up. Selecting an id a table lacks leaves the table's
// last row selected (with the table's warning) and its values are used.
#include <string>

#include "foundation/big_integer.h"

class SlotMachineM;

struct GroupReward {
  int Spins = 0;
  Zorbel::Base::BigInteger Coins;
  // The amount text of the group's last item (the "+{0}" caption over the spin meter).
  std::string LastItemAmount;
  // The number of items in the group (one reward glow each).
  int Items = 0;
};

struct RewardGroups {
  // The group `groupId`, the last item of each type winning.
  static GroupReward QuestReward(const SlotMachineM& model, int groupId);
  // Every level's group from `level` down `levelUpTimes` levels, all items added up.
  static GroupReward LevelUpReward(const SlotMachineM& model, int level, int levelUpTimes);
};
