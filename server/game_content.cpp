#include "server/game_content.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Zorbel::Server {
namespace {

// One table file: a JSON array of row objects, with readers that name the file, row and column in
// every error.
class Table {
 public:
  Table(const std::string& dir, const std::string& name) : _file("data/" + name) {
    const std::string path = dir + "/" + _file;
    std::ifstream in(path);
    if (!in) throw ContentError(fmt::format("content file {} is missing", path));
    _rows = nlohmann::json::parse(in, nullptr, false);
    if (_rows.is_discarded()) throw ContentError(fmt::format("content file {} is not valid JSON", path));
    if (!_rows.is_array()) throw ContentError(fmt::format("content file {} is not a JSON array of rows", path));
    if (_rows.empty()) throw ContentError(fmt::format("content file {} has no rows", path));
    for (std::size_t i = 0; i < _rows.size(); ++i) {
      if (!_rows[i].is_object()) throw ContentError(fmt::format("{} row {}: not a JSON object", _file, i));
    }
  }

  std::size_t Size() const { return _rows.size(); }

  [[noreturn]] void Fail(std::size_t row, const std::string& column, const std::string& what) const {
    throw ContentError(fmt::format("{} row {}: column \"{}\" {}", _file, row, column, what));
  }

  const nlohmann::json& Cell(std::size_t row, const std::string& column) const {
    const auto& r = _rows.at(row);
    if (!r.contains(column)) Fail(row, column, "is missing");
    return r.at(column);
  }

  int64_t Int(std::size_t row, const std::string& column) const {
    const auto& cell = Cell(row, column);
    if (cell.is_number_integer()) return cell.get<int64_t>();
    if (cell.is_number_float()) {
      const double d = cell.get<double>();
      if (d == std::floor(d) && std::fabs(d) < 9e18) return static_cast<int64_t>(d);
    }
    if (cell.is_string()) {
      const auto& text = cell.get_ref<const std::string&>();
      std::size_t used = 0;
      try {
        const long long v = std::stoll(text, &used);
        if (used == text.size()) return v;
      } catch (const std::exception&) {
      }
    }
    Fail(row, column, "must be an integer");
  }

  float Float(std::size_t row, const std::string& column) const {
    const auto& cell = Cell(row, column);
    if (!cell.is_number()) Fail(row, column, "must be a number");
    return static_cast<float>(cell.get<double>());
  }

  std::string Text(std::size_t row, const std::string& column) const {
    const auto& cell = Cell(row, column);
    if (cell.is_string()) return cell.get<std::string>();
    if (cell.is_number_integer()) return std::to_string(cell.get<int64_t>());
    Fail(row, column, "must be text");
  }

  mpz_class Amount(std::size_t row, const std::string& column) const {
    const std::string text = Text(row, column);
    mpz_class value;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || value.set_str(text, 10) != 0) {
      Fail(row, column, "must be a non-negative decimal integer");
    }
    return value;
  }

  std::vector<int64_t> IntList(std::size_t row, const std::string& column) const {
    std::vector<int64_t> out;
    std::stringstream in(Text(row, column));
    std::string piece;
    while (std::getline(in, piece, ',')) {
      try {
        std::size_t used = 0;
        out.push_back(std::stoll(piece, &used));
        if (used != piece.size()) throw std::invalid_argument(piece);
      } catch (const std::exception&) {
        Fail(row, column, "must be a comma-separated list of integers");
      }
    }
    if (out.empty()) Fail(row, column, "must not be empty");
    return out;
  }

  // Every member of one row as text (for the single-row settings tables).
  std::map<std::string, std::string> RowAsText(std::size_t row) const {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : _rows.at(row).items()) {
      out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return out;
  }

  const std::string& File() const { return _file; }

 private:
  std::string _file;
  nlohmann::json _rows;
};

int ToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int64_t PriceWithTax(int64_t price, float tax, int64_t count) {
  const float rise = std::pow(1.0f + tax, static_cast<float>(count)) * 100.0f;
  const int64_t multiplier = rise >= 2147483647.0f ? 2147483647 : static_cast<int64_t>(std::floor(rise));
  return price * multiplier / 100;
}

std::shared_ptr<const GameContent> GameContent::Load(const std::string& dir) {
  std::shared_ptr<GameContent> c(new GameContent());

  {
    Table t(dir, "player.json");
    c->_playerDefaults = t.RowAsText(0);
    for (const char* key : {"xp", "level", "spins", "last_recharge", "quest_id", "quest_pts", "current_tutorial_id"}) {
      c->_playerDefaults[key] = std::to_string(t.Int(0, key));  // checks that each is there and an integer
    }
    c->_playerDefaults["coins"] = t.Amount(0, "coins").get_str();
  }
  {
    Table t(dir, "levels.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      c->_levels.push_back({ToInt(t.Int(i, "LevelUpLv[id]")), t.Int(i, "LevelUpXpReq"), t.Int(i, "SpinLvlPayOut"),
                            t.Int(i, "PlayerLevelFreeSpin"), ToInt(t.Int(i, "LevelUpRewardGroupId"))});
      if (c->_levels.back().level != static_cast<int>(i) + 1) t.Fail(i, "LevelUpLv[id]", "must count up from 1");
      if (i > 0 && c->_levels[i].xpRequired < c->_levels[i - 1].xpRequired) {
        t.Fail(i, "LevelUpXpReq", "must not fall");
      }
    }
    // A row whose threshold is the 32-bit maximum is a cap that no XP reaches.
    c->_maxLevel = 1;
    for (const auto& row : c->_levels) {
      if (row.xpRequired < std::numeric_limits<int32_t>::max()) c->_maxLevel = row.level;
    }
  }
  {
    Table t(dir, "spin_recharge.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      c->_recharge.push_back({ToInt(t.Int(i, "SpinRechargeLvlMin")), ToInt(t.Int(i, "SpinRechargeLvlMax")),
                              t.Int(i, "SpinRechargeAmt"), t.Int(i, "SpinRechargeIntervals"),
                              t.Int(i, "SpinRechargeMax")});
      if (c->_recharge.back().intervalSeconds <= 0) t.Fail(i, "SpinRechargeIntervals", "must be positive");
    }
  }
  {
    Table t(dir, "bet_options.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      c->_bets.push_back({t.Int(i, "BetSpinRangeLow"), t.IntList(i, "BetOptionsCsv")});
    }
    if (c->_bets.front().spinsAtLeast != 0) t.Fail(0, "BetSpinRangeLow", "must be 0 in the first row");
  }
  {
    Table t(dir, "quests.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      QuestRow q{ToInt(t.Int(i, "QuestId[id]")), t.Int(i, "QuestRequirement"), ToInt(t.Int(i, "QuestRewardGroup")),
                 ToInt(t.Int(i, "QuestNextId"))};
      if (q.requirement <= 0) t.Fail(i, "QuestRequirement", "must be positive");
      c->_quests[q.id] = q;
    }
  }
  {
    Table t(dir, "quest_points.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      c->_questPoints[ToInt(t.Int(i, "QuestBonusType[id]"))] = t.Int(i, "QuestTriggerPoints");
    }
  }
  {
    Table t(dir, "reward_groups.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      std::vector<int> items;
      for (int64_t id : t.IntList(i, "RewardGroupCsv")) items.push_back(ToInt(id));
      c->_rewardGroups[ToInt(t.Int(i, "RewardGroupId[id]"))] = std::move(items);
    }
  }
  {
    Table t(dir, "reward_items.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      c->_rewardItems[ToInt(t.Int(i, "RewardItemId[id]"))] = {ToInt(t.Int(i, "RewardItemType")),
                                                              t.Amount(i, "RewardItemAmount")};
    }
  }
  {
    Table t(dir, "ads_rewards.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      c->_ads.push_back({ToInt(t.Int(i, "AdsRewardLevel")), t.Int(i, "AdsDailyLimit"),
                         ToInt(t.Int(i, "AdsCoinRewardGroup")), ToInt(t.Int(i, "AdsSpinRewardGroup"))});
    }
  }
  {
    Table t(dir, "daily_login.json");
    int lastWeek = 0;
    for (std::size_t i = 0; i < t.Size(); ++i) {
      const int day = ToInt(t.Int(i, "DailyBonusId[id]"));
      const int week = ToInt(t.Int(i, "DailyWeek"));
      c->_dailyGroups[day] = ToInt(t.Int(i, "DailyRewardGroupId"));
      if (week > lastWeek) {
        lastWeek = week;
        c->_dailyRepeatFrom = day;  // the first day of the last week: where the days continue after the end
      }
    }
    if (c->_dailyGroups.begin()->first != 1) t.Fail(0, "DailyBonusId[id]", "must start at day 1");
  }
  {
    Table t(dir, "buildings.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      Building b{t.Text(i, "ItemId[id]"), ToInt(t.Int(i, "BuildingType")), ToInt(t.Int(i, "BuildingLevel")),
                 t.Text(i, "DisplayName"), t.Int(i, "Price"), t.Int(i, "BuildingXp")};
      if (b.itemId != fmt::format("{}_{}", b.type, b.level)) t.Fail(i, "ItemId[id]", "must be \"type_level\"");
      if (b.price < 0) t.Fail(i, "Price", "must not be negative");
      c->_buildingIndex[b.itemId] = c->_buildings.size();
      c->_catalog.push_back({b.itemId, b.displayName, b.price});
      c->_buildings.push_back(std::move(b));
    }
  }
  {
    Table t(dir, "building_unlock.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      TypeUnlock u{ToInt(t.Int(i, "BuildingUnlockType[id]")), ToInt(t.Int(i, "BuildingUnlockBlockId")),
                   ToInt(t.Int(i, "BuildingUnlockLevel"))};
      c->_typeUnlocks[u.type] = u;
    }
  }
  {
    Table t(dir, "item_max.json");
    for (std::size_t i = 0; i < t.Size(); ++i) c->_itemMax[ToInt(t.Int(i, "ItemMaxType[id]"))] = t.Int(i, "ItemMax");
  }
  {
    Table t(dir, "block_unlock.json");
    for (std::size_t i = 0; i < t.Size(); ++i) c->_blockLevels.push_back(ToInt(t.Int(i, "BlockUnlockLevel")));
  }
  {
    Table t(dir, "park_settings.json");
    c->_buildingTax = t.Float(0, "BuildingTax");
  }
  {
    Table t(dir, "slot_settings.json");
    c->_questUnlockLevel = ToInt(t.Int(0, "QuestUnlockAtLvl"));
  }
  {
    Table t(dir, "game_settings.json");
    c->_titleData = t.RowAsText(0);
    c->_minVersion = t.Text(0, "MinVersion");
    c->_currentVersion = t.Text(0, "CurrentVersion");
    c->_tutorialSpinStart = ToInt(t.Int(0, "TutorialSpinStartIndex"));
  }
  {
    Table t(dir, "tutorial_spins.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      c->_tutorialSpins.push_back({ToInt(t.Int(i, "TutorialSpinIndex[id]")), t.Float(i, "TutorialSpinRtp"),
                                   ToInt(t.Int(i, "TutorialSpinBonusType")), t.Int(i, "TutorialSpinMiniRate"),
                                   t.Int(i, "TutorialSpinMiniRtp")});
    }
  }
  {
    Table t(dir, "spin_outcomes.json");
    for (std::size_t i = 0; i < t.Size(); ++i) {
      Outcome o{ToInt(t.Int(i, "OutcomeId[id]")), t.Float(i, "OutcomeRtp"), ToInt(t.Int(i, "OutcomeBonusType")),
                t.Int(i, "OutcomeWeight"), t.Int(i, "MiniRateMin"), t.Int(i, "MiniRateMax"),
                t.Int(i, "MiniRtpMin"), t.Int(i, "MiniRtpMax")};
      if (o.weight < 0) t.Fail(i, "OutcomeWeight", "must not be negative");
      if (o.ratio < 0) t.Fail(i, "OutcomeRtp", "must not be negative");
      if (o.bonusType < 0 || o.bonusType > 3) t.Fail(i, "OutcomeBonusType", "must be 0 to 3");
      if (o.bonusType == 1 && (o.miniRateMin > o.miniRateMax || o.miniRtpMin > o.miniRtpMax || o.miniRateMin < 0)) {
        t.Fail(i, "MiniRateMin", "mini game ranges must be ordered and not negative");
      }
      c->_totalWeight += o.weight;
      c->_outcomes.push_back(o);
    }
    if (c->_totalWeight <= 0) t.Fail(0, "OutcomeWeight", "the weights must add up to more than 0");
  }
  c->Check();
  return c;
}

// Cross-references the economy follows at run time; a fault here would otherwise surface mid-request.
void GameContent::Check() const {
  for (const auto& level : _levels) RewardOfGroup(level.rewardGroup);
  for (const auto& [id, quest] : _quests) {
    RewardOfGroup(quest.rewardGroup);
    if (!_quests.count(quest.nextId)) throw ContentError(fmt::format("data/quests.json quest {}: next quest {} does not exist", id, quest.nextId));
  }
  for (const auto& ads : _ads) {
    FirstItemOfGroup(ads.coinGroup);
    FirstItemOfGroup(ads.spinGroup);
  }
  for (const auto& [day, group] : _dailyGroups) RewardOfGroup(group);
  if (!_quests.count(std::stoi(_playerDefaults.at("quest_id")))) {
    throw ContentError("data/player.json: the start quest does not exist in data/quests.json");
  }
}

const LevelRow& GameContent::Level(int level) const {
  if (level < 1) return _levels.front();
  if (static_cast<std::size_t>(level) > _levels.size()) return _levels.back();
  return _levels[static_cast<std::size_t>(level) - 1];
}

int GameContent::LevelForXp(int64_t xp) const {
  int level = 1;
  for (const auto& row : _levels) {
    if (row.level <= _maxLevel && xp >= row.xpRequired) level = row.level;
  }
  return level;
}

const RechargeBand& GameContent::RechargeFor(int level) const {
  for (const auto& band : _recharge) {
    if (band.levelMin <= level && level <= band.levelMax) return band;
  }
  return _recharge.back();
}

const BetRow& GameContent::BetRowFor(int64_t spins) const {
  const BetRow* chosen = &_bets.front();
  for (const auto& row : _bets) {
    if (row.spinsAtLeast <= spins) chosen = &row;
  }
  return *chosen;
}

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

Reward GameContent::RewardOfGroup(int groupId) const {
  auto group = _rewardGroups.find(groupId);
  if (group == _rewardGroups.end()) throw ContentError(fmt::format("reward group {} is not in data/reward_groups.json", groupId));
  Reward reward;
  for (int itemId : group->second) {
    auto item = _rewardItems.find(itemId);
    if (item == _rewardItems.end()) throw ContentError(fmt::format("reward item {} of group {} is not in data/reward_items.json", itemId, groupId));
    if (item->second.type == 1) {
      reward.spins += item->second.amount.get_si();
    } else {
      reward.coins += item->second.amount;
    }
  }
  return reward;
}

Reward GameContent::FirstItemOfGroup(int groupId) const {
  auto group = _rewardGroups.find(groupId);
  if (group == _rewardGroups.end() || group->second.empty()) {
    throw ContentError(fmt::format("reward group {} is not in data/reward_groups.json", groupId));
  }
  auto item = _rewardItems.find(group->second.front());
  if (item == _rewardItems.end()) throw ContentError(fmt::format("reward item {} of group {} is not in data/reward_items.json", group->second.front(), groupId));
  Reward reward;
  if (item->second.type == 1) reward.spins = item->second.amount.get_si();
  else reward.coins = item->second.amount;
  return reward;
}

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
  if (it == _dailyGroups.end()) throw ContentError(fmt::format("daily bonus day {} is not in data/daily_login.json", day));
  return it->second;
}

int GameContent::NextDailyDay(int day) const {
  if (_dailyGroups.count(day + 1)) return day + 1;
  return _dailyRepeatFrom;
}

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

int GameContent::BlocksOpenAt(int level) const {
  return static_cast<int>(std::count_if(_blockLevels.begin(), _blockLevels.end(), [&](int l) { return l <= level; }));
}

bool GameContent::BlockOpenAt(int blockId, int level) const {
  return blockId >= 1 && static_cast<std::size_t>(blockId) <= _blockLevels.size() &&
         _blockLevels[static_cast<std::size_t>(blockId) - 1] <= level;
}

double GameContent::DesignRatioMean() const {
  double sum = 0;
  for (const auto& o : _outcomes) sum += static_cast<double>(o.weight) * o.ratio;
  return sum / static_cast<double>(_totalWeight);
}

double GameContent::DesignRatioVariance() const {
  const double mean = DesignRatioMean();
  double sum = 0;
  for (const auto& o : _outcomes) sum += static_cast<double>(o.weight) * (o.ratio - mean) * (o.ratio - mean);
  return sum / static_cast<double>(_totalWeight);
}

}  // namespace Zorbel::Server
