/*
 * Adds up the rewards of a range of levels. For each level gained, Sum takes the reward group from
 * the level row, lets AddGroup add the group's items to one shared LevelUpRewards, then counts the
 * land blocks and looks for a building type. Levels, Groups and Items must be set; Blocks and
 * BuildingTypes may be null and then add nothing.
 */
#include "common/level_up_rewards.h"

#include "common/game_extensions.h"
#include "data/data_table.h"
#include "foundation/zb_exception.h"

using Zorbel::Base::BigInteger;
using Zorbel::Data::DataTable;

namespace {

constexpr int ID_COLUMN = 0;
constexpr int ITEM_TYPE_COLUMN = 1;
constexpr int ITEM_AMOUNT_COLUMN = 2;
constexpr int32_t COIN_ITEM_TYPE = 2;

int32_t RewardGroupOf(const LevelUpRewardTables& tables, int32_t level) {
  const DataTable& levels = *tables.Levels;
  for (int row = 0; row < levels.NoOfRows(); ++row) {
    if (levels.CellValue<int32_t>(row, ID_COLUMN) == level)
      return levels.CellValue<int32_t>(row, tables.RewardGroupColumn);
  }
  throw Zorbel::Base::ZbException("can not find level " + std::to_string(level) + " in the level table " +
                                  levels.TableName);
}

void AddGroup(const LevelUpRewardTables& tables, int32_t groupId, LevelUpRewards& rewards) {
  const std::string list = GameExtensions::GroupItemList(*tables.Groups, groupId);
  if (list.empty()) {
    throw Zorbel::Base::ZbException("can not find group id " + std::to_string(groupId) + " in the group item table.");
  }
  const DataTable& items = *tables.Items;
  // An id listed twice is added twice, unlike in GameExtensions::GetItem, where a later item
  // replaces an earlier one of its kind.
  for (int32_t id : GameExtensions::SplitIds(list)) {
    bool found = false;
    for (int row = 0; row < items.NoOfRows(); ++row) {
      if (items.CellValue<int32_t>(row, ID_COLUMN) != id) continue;
      found = true;
      const int32_t type = items.CellValue<int32_t>(row, ITEM_TYPE_COLUMN);
      const std::string amount = items.CellValue<std::string>(row, ITEM_AMOUNT_COLUMN);
      // An item of a type other than coins or spins adds nothing, but its row must still exist.
      if (type == COIN_ITEM_TYPE) rewards.Coins += BigInteger::Parse(amount);
      if (type == GameExtensions::SPIN_ITEM_TYPE) rewards.Spins += static_cast<int32_t>(std::stol(amount));
      // Only the first row with the id counts; without the break, duplicate rows would be added
      // together.
      break;
    }
    if (!found) {
      throw Zorbel::Base::ZbException("can not find reward item id " + std::to_string(id) +
                                      " in the reward item table " + items.TableName);
    }
  }
}

int32_t BlocksAt(const LevelUpRewardTables& tables, int32_t level) {
  if (tables.Blocks == nullptr) return 0;
  int32_t count = 0;
  for (int row = 0; row < tables.Blocks->NoOfRows(); ++row) {
    if (tables.Blocks->CellValue<int32_t>(row, tables.BlockLevelColumn) == level) ++count;
  }
  return count;
}

std::optional<int32_t> BuildingTypeAt(const LevelUpRewardTables& tables, int32_t level) {
  if (tables.BuildingTypes == nullptr) return std::nullopt;
  for (int row = 0; row < tables.BuildingTypes->NoOfRows(); ++row) {
    if (tables.BuildingTypes->CellValue<int32_t>(row, tables.BuildingLevelColumn) == level) {
      return tables.BuildingTypes->CellValue<int32_t>(row, ID_COLUMN);
    }
  }
  return std::nullopt;
}

}  // namespace

LevelUpRewards LevelUpRewards::Sum(const LevelUpRewardTables& tables, int32_t fromLevel, int32_t toLevel) {
  LevelUpRewards rewards;
  // Going from 3 to 5 sums levels 4 and 5; an equal or lower toLevel gives empty rewards. The loop
  // steps by number, so each number in the range needs a level row, or RewardGroupOf throws.
  for (int32_t level = fromLevel + 1; level <= toLevel; ++level) {
    AddGroup(tables, RewardGroupOf(tables, level), rewards);
    rewards.Blocks += BlocksAt(tables, level);
    // A level that unlocks no type keeps the one found earlier, so the highest level with a type
    // decides.
    if (auto type = BuildingTypeAt(tables, level)) rewards.BuildingType = type;
  }
  return rewards;
}
