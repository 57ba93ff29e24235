/*
 * Turns ids from the reward tables into amounts of spins and coins. A lookup goes from a daily or
 * advert row to a group id, from the group row to its comma-separated list, through SplitIds to
 * item ids, and from there to the item rows. Results travel in a RewardAmounts that ApplyItem
 * fills in place. The two data field getters stand apart, since they move the row selection of the
 * table they are given.
 */
#include "common/game_extensions.h"

#include <sstream>

#include "data/data_table.h"
#include "foundation/zb_exception.h"

using Zorbel::Base::BigInteger;
using Zorbel::Base::ZbException;
using Zorbel::Data::DataTable;
using Zorbel::Data::IDataField;

namespace {

constexpr int ID_COLUMN = 0;
constexpr int GROUP_LIST_COLUMN = 1;
constexpr int ITEM_TYPE_COLUMN = 1;
constexpr int ITEM_AMOUNT_COLUMN = 2;
constexpr int ADS_COIN_GROUP_COLUMN = 2;
constexpr int ADS_SPIN_GROUP_COLUMN = 3;
constexpr int DAILY_GROUP_COLUMN = 2;

// Applies every item row with `itemId` to `amounts`.
void ApplyItem(const DataTable& itemTable, int32_t itemId, RewardAmounts& amounts) {
  // The scan does not stop at a match, so of several rows with the same id the last one of each
  // kind counts. An id without a row leaves the amounts untouched.
  for (int row = 0; row < itemTable.NoOfRows(); ++row) {
    if (itemTable.CellValue<int32_t>(row, ID_COLUMN) != itemId) continue;
    const std::string amount = itemTable.CellValue<std::string>(row, ITEM_AMOUNT_COLUMN);
    if (itemTable.CellValue<int32_t>(row, ITEM_TYPE_COLUMN) == GameExtensions::SPIN_ITEM_TYPE) {
      amounts.Spins = static_cast<int32_t>(std::stol(amount));
    } else {
      // Assigns and does not add: a group listing 100 coins and then 300 coins ends with 300.
      amounts.Coins = BigInteger::Parse(amount);
    }
  }
}

[[noreturn]] void FailGroup(int32_t groupId) {
  throw ZbException("can not find group id " + std::to_string(groupId) + " in the group item table.");
}

}  // namespace

std::string GameExtensions::GroupItemList(const DataTable& groupTable, int32_t groupId) {
  std::string list;
  for (int row = 0; row < groupTable.NoOfRows(); ++row) {
    if (groupTable.CellValue<int32_t>(row, ID_COLUMN) == groupId) {
      list = groupTable.CellValue<std::string>(row, GROUP_LIST_COLUMN);
    }
  }
  return list;
}

std::vector<int32_t> GameExtensions::SplitIds(const std::string& csv) {
  std::vector<int32_t> ids;
  std::stringstream stream(csv);
  std::string part;
  while (std::getline(stream, part, ',')) {
    // Blank parts are skipped because std::stol throws on them: "3,, 5" gives 3 and 5, as
    // std::stol accepts the leading space.
    if (part.find_first_not_of(' ') == std::string::npos) continue;
    ids.push_back(static_cast<int32_t>(std::stol(part)));
  }
  return ids;
}

RewardAmounts GameExtensions::GetItem(const DataTable& groupTable, const DataTable& itemTable, int32_t groupId) {
  const std::vector<int32_t> ids = SplitIds(GroupItemList(groupTable, groupId));
  // A missing group and an empty list both arrive here as no ids.
  if (ids.empty()) FailGroup(groupId);
  RewardAmounts amounts;
  for (int32_t id : ids) ApplyItem(itemTable, id, amounts);
  return amounts;
}

RewardAmounts GameExtensions::GetAdsReward(const DataTable& adsTable, const DataTable& groupTable,
                                           const DataTable& itemTable, int32_t playerLevel) {
  int32_t coinGroup = 0;
  int32_t spinGroup = 0;
  bool reached = false;
  for (int row = 0; row < adsTable.NoOfRows(); ++row) {
    // Stops at the first row above the player's level, so the rows must be sorted by rising level.
    // With rows for 1, 5 and 10, a player at level 7 gets the row of 5.
    if (playerLevel < adsTable.CellValue<int32_t>(row, ID_COLUMN)) break;
    coinGroup = adsTable.CellValue<int32_t>(row, ADS_COIN_GROUP_COLUMN);
    spinGroup = adsTable.CellValue<int32_t>(row, ADS_SPIN_GROUP_COLUMN);
    reached = true;
  }
  RewardAmounts amounts;
  if (!reached) return amounts;
  const std::vector<int32_t> spinIds = SplitIds(GroupItemList(groupTable, spinGroup));
  const std::vector<int32_t> coinIds = SplitIds(GroupItemList(groupTable, coinGroup));
  if (spinIds.empty()) FailGroup(spinGroup);
  if (coinIds.empty()) FailGroup(coinGroup);
  // Separate amounts keep the groups apart: if the spin group's first item is coins, they are
  // dropped here and Spins stays 0.
  RewardAmounts spinItem;
  ApplyItem(itemTable, spinIds.front(), spinItem);
  RewardAmounts coinItem;
  ApplyItem(itemTable, coinIds.front(), coinItem);
  amounts.Spins = spinItem.Spins;
  amounts.Coins = coinItem.Coins;
  return amounts;
}

IDataField* GameExtensions::GetDataField(DataTable& table, int row, int column) {
  table.SetRow(row);
  const std::vector<IDataField*> fields = table.Fields();
  // The row is already selected at this point, so a call that fails on the column still moves the
  // selection.
  if (column < 0 || column >= static_cast<int>(fields.size())) {
    throw ZbException("table " + table.TableName + " has no data field at column " + std::to_string(column));
  }
  return fields[static_cast<std::size_t>(column)];
}

std::vector<IDataField*> GameExtensions::GetDataFields(DataTable& table, int row) {
  table.SetRow(row);
  return table.Fields();
}

RewardAmounts DailyLoginExtensions::GetDailyReward(const DataTable& dailyTable, const DataTable& groupTable,
                                                   const DataTable& itemTable, int32_t bonusId) {
  bool found = false;
  int32_t groupId = 0;
  for (int row = 0; row < dailyTable.NoOfRows(); ++row) {
    if (dailyTable.CellValue<int32_t>(row, ID_COLUMN) != bonusId) continue;
    groupId = dailyTable.CellValue<int32_t>(row, DAILY_GROUP_COLUMN);
    // A separate flag marks the match, because 0 could itself be a group id.
    found = true;
  }
  if (!found) throw ZbException("can not find id " + std::to_string(bonusId) + " in daily login table.");
  return GameExtensions::GetItem(groupTable, itemTable, groupId);
}
