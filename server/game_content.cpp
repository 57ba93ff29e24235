/*
 * Builds the economy's tables in memory from JSON and answers lookups on them. Load fills one
 * object table by table, tests rows as they arrive and runs Check last, because the
 * cross-references need the quest and reward maps complete. The object is then handed out as
 * const, and the lookups only read it. Lookups by level or spin count settle on a fallback row
 * when none fits, while an unknown id gives null, zero, false or a ContentError. PriceWithTax
 * stands apart and uses no table.
 */
#include "server/game_content.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace Zorbel::Server {
namespace {

using Contract::ContentTable;

// A table file under data/ of the content folder; the economy needs at least one row in each.
ContentTable LoadTable(const std::string& dir, const std::string& name) {
  ContentTable table = ContentTable::Load(dir + "/data/" + name, "data/" + name);
  // Later code leans on this: settings are read from row 0 without a test, and the lookups call
  // front() or back() on levels, bets, recharge bands and adverts.
  if (table.RowCount() == 0) throw ContentError(fmt::format("{}: the table has no rows", table.Name()));
  return table;
}

// Every member of one row as text by the cell rules (for the single-row settings tables).
std::map<std::string, std::string> RowAsText(const ContentTable& table, std::size_t row) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : table.Row(row).items()) out[key] = Contract::CellText(value);
  return out;
}

}  // namespace

// Works in whole hundredths. Price 99 with tax 0.5 and count 2 gives a rise of 2.25, a multiplier
// of 225 and 99 * 225 / 100 = 222, the fraction dropped. Multiplying before dividing keeps the
// hundredths; the other order would lose them.
int64_t PriceWithTax(int64_t price, float tax, int64_t count) {
  const float rise = std::pow(1.0f + tax, static_cast<float>(count)) * 100.0f;
  // The limit is tested before the cast because a large count can drive the float to infinity,
  // which has no integer value to convert to.
  const int64_t multiplier = rise >= 2147483647.0f ? 2147483647 : static_cast<int64_t>(std::floor(rise));
  return price * multiplier / 100;
}

std::shared_ptr<const GameContent> GameContent::Load(const std::string& dir) {
  // The constructor is private, so make_shared could not call it; this static member can.
  std::shared_ptr<GameContent> c(new GameContent());

  {
    ContentTable t = LoadTable(dir, "player.json");
    // Copies all columns first, so those not named below stay available as text; the checked ones
    // are then overwritten in plain decimal form.
    c->_playerDefaults = RowAsText(t, 0);
    // Checks that each is there and an integer, and stores it in decimal.
    for (const char* key : {"xp", "level", "spins", "quest_id", "quest_pts", "current_tutorial_id"}) {
      c->_playerDefaults[key] = std::to_string(t.Int(0, key));
    }
    c->_playerDefaults["last_recharge"] = std::to_string(t.Int64(0, "last_recharge"));
    c->_playerDefaults["coins"] = mpz_class(t.Decimal(0, "coins")).get_str();
  }
  {
    ContentTable t = LoadTable(dir, "levels.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      c->_levels.push_back({t.Int(i, "LevelUpLv[id]"), t.Int(i, "LevelUpXpReq"), t.Int(i, "SpinLvlPayOut"),
                            t.Int(i, "PlayerLevelFreeSpin"), t.Int(i, "LevelUpRewardGroupId")});
      // Level() finds a row by position, as level - 1, so row i must hold level i + 1. A gap or a
      // swapped row would return another level's values.
      if (c->_levels.back().level != static_cast<int>(i) + 1) t.Fail(i, "LevelUpLv[id]", "must count up from 1");
      // Equal neighbours are allowed; LevelForXp then gives the higher of the two levels.
      if (i > 0 && c->_levels[i].xpRequired < c->_levels[i - 1].xpRequired) {
        t.Fail(i, "LevelUpXpReq", "must not fall");
      }
    }
    // A row whose threshold is the 32-bit maximum is a cap that no XP reaches.
    c->_maxLevel = 1;
    // Thresholds never fall, so the last row below the cap is the highest level that can be
    // reached: 0, 100, 2147483647 gives 2. If each row is a cap, the maximum stays 1.
    for (const auto& row : c->_levels) {
      if (row.xpRequired < std::numeric_limits<int32_t>::max()) c->_maxLevel = row.level;
    }
  }
  {
    ContentTable t = LoadTable(dir, "spin_recharge.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      c->_recharge.push_back({t.Int(i, "SpinRechargeLvlMin"), t.Int(i, "SpinRechargeLvlMax"),
                              t.Int(i, "SpinRechargeAmt"), t.Int(i, "SpinRechargeIntervals"),
                              t.Int(i, "SpinRechargeMax")});
      if (c->_recharge.back().intervalSeconds <= 0) t.Fail(i, "SpinRechargeIntervals", "must be positive");
    }
  }
  {
    ContentTable t = LoadTable(dir, "bet_options.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      c->_bets.push_back({t.Int(i, "BetSpinRangeLow"), t.IntList(i, "BetOptionsCsv")});
    }
    // BetRowFor starts from the first row without testing it, so a limit of 0 makes that row a
    // true match for a player with no spins.
    if (c->_bets.front().spinsAtLeast != 0) t.Fail(0, "BetSpinRangeLow", "must be 0 in the first row");
  }
  {
    ContentTable t = LoadTable(dir, "quests.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      QuestRow q{t.Int(i, "QuestId[id]"), t.Int(i, "QuestRequirement"), t.Int(i, "QuestRewardGroup"),
                 t.Int(i, "QuestNextId")};
      if (q.requirement <= 0) t.Fail(i, "QuestRequirement", "must be positive");
      c->_quests[q.id] = q;
    }
  }
  {
    ContentTable t = LoadTable(dir, "quest_points.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      c->_questPoints[t.Int(i, "QuestBonusType[id]")] = t.Int(i, "QuestTriggerPoints");
    }
  }
  {
    ContentTable t = LoadTable(dir, "reward_groups.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      std::vector<int> items;
      for (int64_t id : t.IntList(i, "RewardGroupCsv")) {
        // IntList yields 64-bit values. Without this test the cast below could turn an oversized
        // id into a different one that happens to exist.
        if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) {
          t.Fail(i, "RewardGroupCsv", "holds an item id beyond the 32-bit range");
        }
        items.push_back(static_cast<int>(id));
      }
      c->_rewardGroups[t.Int(i, "RewardGroupId[id]")] = std::move(items);
    }
  }
  {
    ContentTable t = LoadTable(dir, "reward_items.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      c->_rewardItems[t.Int(i, "RewardItemId[id]")] = {t.Int(i, "RewardItemType"),
                                                       mpz_class(t.Decimal(i, "RewardItemAmount"))};
    }
  }
  {
    ContentTable t = LoadTable(dir, "ads_rewards.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      c->_ads.push_back({t.Int(i, "AdsRewardLevel"), t.Int(i, "AdsDailyLimit"), t.Int(i, "AdsCoinRewardGroup"),
                         t.Int(i, "AdsSpinRewardGroup")});
    }
  }
  {
    ContentTable t = LoadTable(dir, "daily_login.json");
    int lastWeek = 0;
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      const int day = t.Int(i, "DailyBonusId[id]");
      const int week = t.Int(i, "DailyWeek");
      c->_dailyGroups[day] = t.Int(i, "DailyRewardGroupId");
      // Only a rise in the week number moves the repeat point, so rows must come in day order.
      // With days 1 to 7 in week 1 and 8 to 14 in week 2, it ends at day 8.
      if (week > lastWeek) {
        lastWeek = week;
        c->_dailyRepeatFrom = day;  // the first day of the last week: where the days continue after the end
      }
    }
    // The map is sorted, so begin() is the smallest day whatever row it came from.
    if (c->_dailyGroups.begin()->first != 1) t.Fail(0, "DailyBonusId[id]", "must start at day 1");
  }
  {
    ContentTable t = LoadTable(dir, "buildings.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      Building b{t.Text(i, "ItemId[id]"),  t.Int(i, "BuildingType"), t.Int(i, "BuildingLevel"),
                 t.Text(i, "DisplayName"), t.Int64(i, "Price"),      t.Int(i, "BuildingXp")};
      // FindBuilding(type, level) builds its key in this same form, so an id of any other shape
      // could not be found by type and level.
      if (b.itemId != fmt::format("{}_{}", b.type, b.level)) t.Fail(i, "ItemId[id]", "must be \"type_level\"");
      if (b.price < 0) t.Fail(i, "Price", "must not be negative");
      // The order matters here: the index is the size before the push, and the catalog copies the
      // strings before the building is moved away.
      c->_buildingIndex[b.itemId] = c->_buildings.size();
      c->_catalog.push_back({b.itemId, b.displayName, b.price});
      c->_buildings.push_back(std::move(b));
    }
  }
  {
    ContentTable t = LoadTable(dir, "building_unlock.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      TypeUnlock u{t.Int(i, "BuildingUnlockType[id]"), t.Int(i, "BuildingUnlockBlockId"),
                   t.Int(i, "BuildingUnlockLevel")};
      c->_typeUnlocks[u.type] = u;
    }
  }
  {
    ContentTable t = LoadTable(dir, "item_max.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) c->_itemMax[t.Int(i, "ItemMaxType[id]")] = t.Int(i, "ItemMax");
  }
  {
    ContentTable t = LoadTable(dir, "block_unlock.json");
    // No block id is read: a block's id is its row position counted from 1, so reordering the rows
    // renumbers the blocks.
    for (std::size_t i = 0; i < t.RowCount(); ++i) c->_blockLevels.push_back(t.Int(i, "BlockUnlockLevel"));
  }
  {
    ContentTable t = LoadTable(dir, "park_settings.json");
    c->_buildingTax = t.Float(0, "BuildingTax");
  }
  {
    ContentTable t = LoadTable(dir, "slot_settings.json");
    c->_questUnlockLevel = t.Int(0, "QuestUnlockAtLvl");
  }
  {
    ContentTable t = LoadTable(dir, "game_settings.json");
    c->_titleData = RowAsText(t, 0);
    c->_minVersion = t.Text(0, "MinVersion");
    c->_currentVersion = t.Text(0, "CurrentVersion");
    c->_tutorialSpinStart = t.Int(0, "TutorialSpinStartIndex");
  }
  {
    ContentTable t = LoadTable(dir, "tutorial_spins.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      c->_tutorialSpins.push_back({t.Int(i, "TutorialSpinIndex[id]"), t.Float(i, "TutorialSpinRtp"),
                                   t.Int(i, "TutorialSpinBonusType"), t.Int(i, "TutorialSpinMiniRate"),
                                   t.Int(i, "TutorialSpinMiniRtp")});
    }
  }
  {
    ContentTable t = LoadTable(dir, "spin_outcomes.json");
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      Outcome o{t.Int(i, "OutcomeId[id]"), t.Float(i, "OutcomeRtp"), t.Int(i, "OutcomeBonusType"),
                t.Int(i, "OutcomeWeight"), t.Int(i, "MiniRateMin"),  t.Int(i, "MiniRateMax"),
                t.Int(i, "MiniRtpMin"),    t.Int(i, "MiniRtpMax")};
      if (o.weight < 0) t.Fail(i, "OutcomeWeight", "must not be negative");
      if (o.ratio < 0) t.Fail(i, "OutcomeRtp", "must not be negative");
      if (o.bonusType < 0 || o.bonusType > 3) t.Fail(i, "OutcomeBonusType", "must be 0 to 3");
      // The ranges are tested for bonus type 1 only; rows of other types may hold any values
      // there.
      if (o.bonusType == 1 && (o.miniRateMin > o.miniRateMax || o.miniRtpMin > o.miniRtpMax || o.miniRateMin < 0)) {
        t.Fail(i, "MiniRateMin", "mini game ranges must be ordered and not negative");
      }
      c->_totalWeight += o.weight;
      c->_outcomes.push_back(o);
    }
    // The total is the divisor in DesignRatioMean and DesignRatioVariance. Single weights of 0 are
    // fine and leave their rows without influence on either.
    if (c->_totalWeight <= 0) t.Fail(0, "OutcomeWeight", "the weights must add up to more than 0");
  }
  c->Check();
  return c;
}

// Cross-references the economy follows at run time; a fault here would otherwise surface mid-request.
void GameContent::Check() const {
  // The returned reward is dropped on purpose: the call is made for the ContentError it throws
  // when the group or one of its items is missing.
  for (const auto& level : _levels) RewardOfGroup(level.rewardGroup);
  for (const auto& [id, quest] : _quests) {
    RewardOfGroup(quest.rewardGroup);
    // As each next quest must exist, the chain has no end; the last quest has to name itself or
    // another quest.
    if (!_quests.count(quest.nextId))
      throw ContentError(fmt::format("data/quests.json quest {}: next quest {} does not exist", id, quest.nextId));
  }
  // Uses the advert lookup because it also rejects an empty group, which RewardOfGroup accepts as
  // a reward of nothing.
  for (const auto& ads : _ads) {
    FirstItemOfGroup(ads.coinGroup);
    FirstItemOfGroup(ads.spinGroup);
  }
  for (const auto& [day, group] : _dailyGroups) RewardOfGroup(group);
  // stoi gets clean digits here, since Load has already rewritten quest_id from an integer.
  if (!_quests.count(std::stoi(_playerDefaults.at("quest_id")))) {
    throw ContentError("data/player.json: the start quest does not exist in data/quests.json");
  }
}

// Clamps at both ends: with 50 rows, level 0 gives the row of level 1 and level 51 gives that of
// level 50.
const LevelRow& GameContent::Level(int level) const {
  if (level < 1) return _levels.front();
  if (static_cast<std::size_t>(level) > _levels.size()) return _levels.back();
  return _levels[static_cast<std::size_t>(level) - 1];
}

// Walks the whole table and keeps the last row reached, skipping cap rows even when the XP exceeds
// their threshold. With thresholds 0, 100, 100, 2147483647, an XP of 100 gives level 3, and so
// does 3000000000. XP below the first threshold gives level 1.
int GameContent::LevelForXp(int64_t xp) const {
  int level = 1;
  for (const auto& row : _levels) {
    if (row.level <= _maxLevel && xp >= row.xpRequired) level = row.level;
  }
  return level;
}

// Both ends of a band are inclusive and the first match wins, so an earlier band takes precedence
// where two overlap. A level outside all bands gets the last one, even if it lies below them.
const RechargeBand& GameContent::RechargeFor(int level) const {
  for (const auto& band : _recharge) {
    if (band.levelMin <= level && level <= band.levelMax) return band;
  }
  return _recharge.back();
}

// Takes the last row in table order whose limit is met, which is the highest limit only if the
// rows rise. With limits 0, 50 and 200, a player with 120 spins gets the row at 50.
const BetRow& GameContent::BetRowFor(int64_t spins) const {
  const BetRow* chosen = &_bets.front();
  for (const auto& row : _bets) {
    if (row.spinsAtLeast <= spins) chosen = &row;
  }
  return *chosen;
}

// Ignores spinsAtLeast, so true does not mean that the row for the player's present spin count
// holds the multiplier.
bool GameContent::OffersBet(int64_t multiplier) const {
  return std::any_of(_bets.begin(), _bets.end(), [&](const BetRow& row) {
    return std::find(row.multipliers.begin(), row.multipliers.end(), multiplier) != row.multipliers.end();
  });
}

const QuestRow* GameContent::Quest(int id) const {
  auto it = _quests.find(id);
  return it == _quests.end() ? nullptr : &it->second;
}

int64_t GameContent::QuestPoints(int bonusType) const {
  auto it = _questPoints.find(bonusType);
  return it == _questPoints.end() ? 0 : it->second;
}

// An id listed twice in the group counts twice, and an empty group gives zero coins and zero
// spins. Only item type 1 adds spins; any other type adds coins.
Reward GameContent::RewardOfGroup(int groupId) const {
  auto group = _rewardGroups.find(groupId);
  if (group == _rewardGroups.end())
    throw ContentError(fmt::format("reward group {} is not in data/reward_groups.json", groupId));
  Reward reward;
  for (int itemId : group->second) {
    auto item = _rewardItems.find(itemId);
    if (item == _rewardItems.end())
      throw ContentError(fmt::format("reward item {} of group {} is not in data/reward_items.json", itemId, groupId));
    if (item->second.type == 1) {
      reward.spins += item->second.amount.get_si();
    } else {
      reward.coins += item->second.amount;
    }
  }
  return reward;
}

// Later items are not even looked up. If a group lists 500 coins and then 10 spins, the result is
// 500 coins and 0 spins.
Reward GameContent::FirstItemOfGroup(int groupId) const {
  auto group = _rewardGroups.find(groupId);
  if (group == _rewardGroups.end() || group->second.empty()) {
    throw ContentError(fmt::format("reward group {} is not in data/reward_groups.json", groupId));
  }
  auto item = _rewardItems.find(group->second.front());
  if (item == _rewardItems.end())
    throw ContentError(
        fmt::format("reward item {} of group {} is not in data/reward_items.json", group->second.front(), groupId));
  Reward reward;
  if (item->second.type == 1)
    reward.spins = item->second.amount.get_si();
  else
    reward.coins = item->second.amount;
  return reward;
}

// Stops at the first row above the level, so the rows must rise. With rows at 1, 10 and 20, level
// 15 gets the row at 10; a level below the first row still gets the first.
const AdsRow& GameContent::AdsFor(int level) const {
  const AdsRow* chosen = &_ads.front();
  for (const auto& row : _ads) {
    if (level < row.level) break;
    chosen = &row;
  }
  return *chosen;
}

int GameContent::DailyGroup(int day) const {
  auto it = _dailyGroups.find(day);
  if (it == _dailyGroups.end())
    throw ContentError(fmt::format("daily bonus day {} is not in data/daily_login.json", day));
  return it->second;
}

// With days 1 to 14 and the last week starting at day 8, day 13 leads to 14 and day 14 back to 8.
// A day far beyond the table also leads to 8.
int GameContent::NextDailyDay(int day) const {
  if (_dailyGroups.count(day + 1)) return day + 1;
  return _dailyRepeatFrom;
}

// The pointer leads into _buildings, which does not change after Load, so it stays valid for as
// long as the GameContent lives.
const Building* GameContent::FindBuilding(const std::string& itemId) const {
  auto it = _buildingIndex.find(itemId);
  return it == _buildingIndex.end() ? nullptr : &_buildings[it->second];
}

const Building* GameContent::FindBuilding(int type, int level) const {
  return FindBuilding(fmt::format("{}_{}", type, level));
}

const TypeUnlock* GameContent::FindTypeUnlock(int type) const {
  auto it = _typeUnlocks.find(type);
  return it == _typeUnlocks.end() ? nullptr : &it->second;
}

int64_t GameContent::ItemMax(int type) const {
  auto it = _itemMax.find(type);
  return it == _itemMax.end() ? 0 : it->second;
}

// Counts matching rows wherever they stand, so the count is not the highest open block id. With
// unlock levels 1, 5, 3, level 3 gives 2, yet the open blocks are 1 and 3.
int GameContent::BlocksOpenAt(int level) const {
  return static_cast<int>(std::count_if(_blockLevels.begin(), _blockLevels.end(), [&](int l) { return l <= level; }));
}

// The range tests must come before the index: id 0 would pass the size test alone and then wrap
// round to a huge position.
bool GameContent::BlockOpenAt(int blockId, int level) const {
  return blockId >= 1 && static_cast<std::size_t>(blockId) <= _blockLevels.size() &&
         _blockLevels[static_cast<std::size_t>(blockId) - 1] <= level;
}

// Weighs each ratio by its row's share of the total; bonus types and mini game ranges do not
// enter. Weight 3 at ratio 0 and weight 1 at ratio 2 give 2 / 4 = 0.5.
double GameContent::DesignRatioMean() const {
  double sum = 0;
  for (const auto& o : _outcomes) sum += static_cast<double>(o.weight) * o.ratio;
  return sum / static_cast<double>(_totalWeight);
}

// Divides by the full weight, treating the table as the whole distribution and not as a sample.
// For weights 3 and 1 at ratios 0 and 2, the mean is 0.5 and the variance (3 * 0.25 + 1 * 2.25) /
// 4 = 0.75.
double GameContent::DesignRatioVariance() const {
  const double mean = DesignRatioMean();
  double sum = 0;
  for (const auto& o : _outcomes) sum += static_cast<double>(o.weight) * (o.ratio - mean) * (o.ratio - mean);
  return sum / static_cast<double>(_totalWeight);
}

}  // namespace Zorbel::Server
