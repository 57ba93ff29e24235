#pragma once
// What the level-up panel shows for the levels gained in one presentation: the summed coin and spin
// rewards of every level gained, the land blocks they unlock and the building type unlocked last.
// A level or reward item the tables lack is a content error (ZbException naming it).
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/big_integer.h"

namespace Zorbel::Data {
class DataTable;
}

struct LevelUpRewardTables {
  const Zorbel::Data::DataTable* Levels = nullptr;
  // The level table's column of each level's reward group.
  std::string RewardGroupColumn = "LevelUpRewardGroupId";
  const Zorbel::Data::DataTable* Groups = nullptr;
  const Zorbel::Data::DataTable* Items = nullptr;
  // Land blocks by unlock level (column `BlockLevelColumn`).
  const Zorbel::Data::DataTable* Blocks = nullptr;
  std::string BlockLevelColumn = "BlockUnlockLevel";
  // Building types (column 0) by unlock level (column `BuildingLevelColumn`).
  const Zorbel::Data::DataTable* BuildingTypes = nullptr;
  std::string BuildingLevelColumn = "BuildingUnlockLevel";
};

struct LevelUpRewards {
  Zorbel::Base::BigInteger Coins;
  int32_t Spins = 0;
  int32_t Blocks = 0;
  std::optional<int32_t> BuildingType;

  // The rewards of the levels after `fromLevel` up to and including `toLevel`.
  static LevelUpRewards Sum(const LevelUpRewardTables& tables, int32_t fromLevel, int32_t toLevel);
};
