#pragma once
// Reading rewards from the content's reward tables: a reward group lists reward item ids, and each
// item is an amount of spins (type 1) or coins (any other type). The daily bonus, the advert buttons
// and the level-up panel all read their amounts through here.
//
// Every lookup reads the tables' cells by column position and leaves the tables' selected rows as
// they were. A group or daily day the tables lack fails with a ZbException naming it; an amount that
// does not parse fails with the data layer's cell error.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/big_integer.h"

namespace Zorbel::Data {
class DataTable;
class IDataField;
}  // namespace Zorbel::Data

// What a reward group or an advert grants.
struct RewardAmounts {
  int32_t Spins = 0;
  Zorbel::Base::BigInteger Coins;
};

class GameExtensions {
 public:
  // The reward item type that stands for spins; every other type is coins.
  static constexpr int32_t SPIN_ITEM_TYPE = 1;

  // The items of the last group row whose id (column 0) is `groupId`: every item row (column 0 the
  // id, column 1 the type, column 2 the amount) listed in the group sets the spins or the coins; a
  // later item replaces an earlier one of the same kind. Throws "can not find group id {0} in the
  // group item table." when the group is missing or lists nothing.
  static RewardAmounts GetItem(const Zorbel::Data::DataTable& groupTable, const Zorbel::Data::DataTable& itemTable,
                               int32_t groupId);

  // The advert rewards for `playerLevel`: the last advert row (column 0 the level it applies from,
  // column 2 the coin group, column 3 the spin group) whose level the player has reached; of each
  // group only its first item counts. Nothing reached gives zero for both.
  static RewardAmounts GetAdsReward(const Zorbel::Data::DataTable& adsTable, const Zorbel::Data::DataTable& groupTable,
                                    const Zorbel::Data::DataTable& itemTable, int32_t playerLevel);

  // Selects `row` of `table` and answers the data field of `column` (or all of its fields).
  static Zorbel::Data::IDataField* GetDataField(Zorbel::Data::DataTable& table, int row, int column);
  static std::vector<Zorbel::Data::IDataField*> GetDataFields(Zorbel::Data::DataTable& table, int row);

  // The comma-separated item id list of the last group row with `groupId` ("" when there is none).
  static std::string GroupItemList(const Zorbel::Data::DataTable& groupTable, int32_t groupId);
  // The ids of a comma-separated list, in order.
  static std::vector<int32_t> SplitIds(const std::string& csv);
};

class DailyLoginExtensions {
 public:
  // The reward of daily bonus `bonusId`: the last daily row (column 0 the bonus id, column 2 the
  // reward group) with that id gives the group. Throws "can not find id {0} in daily login table."
  static RewardAmounts GetDailyReward(const Zorbel::Data::DataTable& dailyTable,
                                      const Zorbel::Data::DataTable& groupTable,
                                      const Zorbel::Data::DataTable& itemTable, int32_t bonusId);
};
