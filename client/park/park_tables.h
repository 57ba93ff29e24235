#pragma once
// The park's content tables read once into plain rows: the blocks in block order with the level that
// opens each, the building types with the block of their placeholder and their unlock level, the top
// level the shop lists per type and the experience of reaching each item. The columns are the field
// names of the data fields bound to them, so the content keeps naming them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zorbel::Data {
class DataAssets;
}

struct ParkBlockRow {
  std::string BlockId;
  int32_t UnlockLevel = 0;
};

struct ParkTypeUnlockRow {
  int32_t Type = 0;
  std::string BlockId;
  int32_t UnlockLevel = 0;
};

struct ParkTables {
  std::vector<ParkBlockRow> Blocks;
  std::vector<ParkTypeUnlockRow> TypeUnlocks;
  std::map<int32_t, int32_t> ItemMax;
  std::map<std::string, int32_t> BuildingXp;

  // The row of a type, or nullptr.
  const ParkTypeUnlockRow* TypeUnlock(int32_t type) const;
  // The top level the shop lists for a type (0 when the table has no row for it).
  int32_t ItemMaxOf(int32_t type) const;
  int32_t XpOf(const std::string& itemId) const;
  // The level that opens a block (0 for a block the table does not have).
  int32_t BlockUnlockLevel(const std::string& blockId) const;
  // A locked type's placeholder can be tapped, and the backend accepts the unlock, once the block it
  // stands on is open at `playerLevel`.
  bool PlaceholderOpen(const ParkTypeUnlockRow& row, int32_t playerLevel) const {
    return playerLevel >= BlockUnlockLevel(row.BlockId);
  }

  // Reads BlockUnlockByLvlTable, BuildingTypeUnlockTable, ItemMaxTable and BuildingXpTable through
  // the columns of their fields. Throws a ZbException naming a missing table, column or bad cell.
  static ParkTables Read(const Zorbel::Data::DataAssets& assets);
};
