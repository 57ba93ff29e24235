#pragma once
// The tuning tables the economy runs on, read once from the content folder (content/data/*.json, the
// same files the client reads) with the shared content-table reader and its cell rules. Loading checks
// every column the backend uses and fails with a ContentError that names the file, the row and the column.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "contract/content_table.h"

namespace Zorbel::Server {

using Contract::ContentError;

struct LevelRow {
  int level = 0;
  int64_t xpRequired = 0;  // total XP at which the level is reached
  int64_t spinPayOut = 0;  // SpinLvlPayOut
  int64_t freeSpins = 0;   // PlayerLevelFreeSpin, per bet unit
  int rewardGroup = 0;
};

struct RechargeBand {
  int levelMin = 0;
  int levelMax = 0;
  int64_t amount = 0;
  int64_t intervalSeconds = 0;
  int64_t maximum = 0;
};

struct BetRow {
  int64_t spinsAtLeast = 0;
  std::vector<int64_t> multipliers;
};

struct QuestRow {
  int id = 0;
  int64_t requirement = 0;
  int rewardGroup = 0;
  int nextId = 0;
};

struct RewardItem {
  int type = 0;  // 1 spins, 2 (any other) coins
  mpz_class amount;
};

// What a reward group grants, summed over its items.
struct Reward {
  mpz_class coins;
  int64_t spins = 0;
};

struct AdsRow {
  int level = 0;
  int64_t dailyLimit = 0;
  int coinGroup = 0;
  int spinGroup = 0;
};

struct Building {
  std::string itemId;  // "type_level"
  int type = 0;
  int level = 0;
  std::string displayName;
  int64_t price = 0;
  int64_t xp = 0;
};

struct TypeUnlock {
  int type = 0;
  int blockId = 0;
  int level = 0;
};

struct Outcome {
  int id = 0;
  float ratio = 0;
  int bonusType = 0;
  int64_t weight = 0;
  int64_t miniRateMin = 0, miniRateMax = 0;
  int64_t miniRtpMin = 0, miniRtpMax = 0;
};

struct TutorialSpin {
  int index = 0;
  float ratio = 0;
  int bonusType = 0;
  int64_t miniRate = 0;
  int64_t miniRtp = 0;
};

struct CatalogItem {
  std::string itemId;
  std::string displayName;
  int64_t price = 0;
};

class GameContent {
 public:
  // Reads content/data/*.json under `contentDir`; throws ContentError on any fault.
  static std::shared_ptr<const GameContent> Load(const std::string& contentDir);

  // Start values of a new player, by player-data key (the columns of player.json).
  const std::map<std::string, std::string>& PlayerDefaults() const { return _playerDefaults; }

  const LevelRow& Level(int level) const;  // the row of a level; the top row for levels above it
  int MaxLevel() const { return _maxLevel; }
  int LevelForXp(int64_t xp) const;  // the highest level whose threshold the XP reaches
  const RechargeBand& RechargeFor(int level) const;
  const BetRow& BetRowFor(int64_t spins) const;
  // Whether any row of the bet table offers this multiplier.
  bool OffersBet(int64_t multiplier) const;
  const QuestRow* Quest(int id) const;
  int64_t QuestPoints(int bonusType) const;    // 0 for bonus type 0 or an unknown type
  Reward RewardOfGroup(int groupId) const;     // every item of the group
  Reward FirstItemOfGroup(int groupId) const;  // the advert rule: only the group's first item counts
  const AdsRow& AdsFor(int level) const;
  // The reward group of a daily bonus day, and the day that follows `day`.
  int DailyGroup(int day) const;
  bool HasDailyDay(int day) const { return _dailyGroups.count(day) > 0; }
  int NextDailyDay(int day) const;
  const Building* FindBuilding(const std::string& itemId) const;
  const Building* FindBuilding(int type, int level) const;
  const TypeUnlock* FindTypeUnlock(int type) const;
  int64_t ItemMax(int type) const;    // 0 when the type has no row
  int BlocksOpenAt(int level) const;  // blocks whose unlock level the player has reached
  bool BlockOpenAt(int blockId, int level) const;
  float BuildingTax() const { return _buildingTax; }
  int QuestUnlockLevel() const { return _questUnlockLevel; }
  const std::vector<Outcome>& Outcomes() const { return _outcomes; }
  int64_t TotalOutcomeWeight() const { return _totalWeight; }
  // The long-run payout ratio per spin of the outcome table, and its variance.
  double DesignRatioMean() const;
  double DesignRatioVariance() const;
  int TutorialSpinStartIndex() const { return _tutorialSpinStart; }
  const std::vector<TutorialSpin>& TutorialSpins() const { return _tutorialSpins; }
  const std::vector<CatalogItem>& Catalog() const { return _catalog; }
  const std::map<std::string, std::string>& TitleData() const { return _titleData; }
  const std::string& MinVersion() const { return _minVersion; }
  const std::string& CurrentVersion() const { return _currentVersion; }

 private:
  GameContent() = default;
  void Check() const;

  std::map<std::string, std::string> _playerDefaults;
  std::vector<LevelRow> _levels;
  int _maxLevel = 1;
  std::vector<RechargeBand> _recharge;
  std::vector<BetRow> _bets;
  std::map<int, QuestRow> _quests;
  std::map<int, int64_t> _questPoints;
  std::map<int, std::vector<int>> _rewardGroups;
  std::map<int, RewardItem> _rewardItems;
  std::vector<AdsRow> _ads;
  std::map<int, int> _dailyGroups;
  int _dailyRepeatFrom = 1;
  std::vector<Building> _buildings;
  std::map<std::string, std::size_t> _buildingIndex;
  std::map<int, TypeUnlock> _typeUnlocks;
  std::map<int, int64_t> _itemMax;
  std::vector<int> _blockLevels;
  float _buildingTax = 0;
  int _questUnlockLevel = 1;
  std::vector<Outcome> _outcomes;
  int64_t _totalWeight = 0;
  int _tutorialSpinStart = 0;
  std::vector<TutorialSpin> _tutorialSpins;
  std::vector<CatalogItem> _catalog;
  std::map<std::string, std::string> _titleData;
  std::string _minVersion, _currentVersion;
};

// The price of buying an item that has been bought `count` times before: the base price times the
// rise (1 + tax)^count truncated to whole hundredths, computed as the client computes it (32-bit float
// for the rise, 64-bit integers for the price).
int64_t PriceWithTax(int64_t price, float tax, int64_t count);

}  // namespace Zorbel::Server
