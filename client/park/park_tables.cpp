/*
 * Copies four content tables into plain rows and maps, then answers lookups on them without
 * touching the assets again. Read is the way in; the lookups return a null pointer or 0 for
 * unknown keys, and the shop rules build on those defaults.
 */
#include "park/park_tables.h"

#include "data/data_assets.h"

using Zorbel::Data::DataAssets;
using Zorbel::Data::DataTable;

namespace {

std::string Column(const DataAssets& assets, const std::string& field) { return assets.Field(field).StringName(); }

}  // namespace

// The pointer leads into TypeUnlocks, so it is valid only while that vector is unchanged.
const ParkTypeUnlockRow* ParkTables::TypeUnlock(int32_t type) const {
  for (const auto& row : TypeUnlocks) {
    if (row.Type == type) return &row;
  }
  return nullptr;
}

int32_t ParkTables::ItemMaxOf(int32_t type) const {
  const auto found = ItemMax.find(type);
  // A 0 here caps ThemeParkC::ShopLevel at 0, so nothing of the type is for sale.
  return found == ItemMax.end() ? 0 : found->second;
}

int32_t ParkTables::XpOf(const std::string& itemId) const {
  const auto found = BuildingXp.find(itemId);
  // Reaching an item without a row therefore adds no experience.
  return found == BuildingXp.end() ? 0 : found->second;
}

int32_t ParkTables::BlockUnlockLevel(const std::string& blockId) const {
  for (const auto& row : Blocks) {
    if (row.BlockId == blockId) return row.UnlockLevel;
  }
  return 0;
}

ParkTables ParkTables::Read(const DataAssets& assets) {
  ParkTables tables;
  const DataTable& blocks = assets.Table("BlockUnlockByLvlTable");
  const std::string blockId = Column(assets, "BlockId"), blockLevel = Column(assets, "BlockUnlockLevel");
  for (int row = 0; row < blocks.NoOfRows(); ++row) {
    // Row order is kept because the saved layout matches blocks by index. Ids are read as numbers
    // and stored as text, so a cell of 7 becomes "7".
    tables.Blocks.push_back(
        {std::to_string(blocks.CellValue<int32_t>(row, blockId)), blocks.CellValue<int32_t>(row, blockLevel)});
  }
  const DataTable& types = assets.Table("BuildingTypeUnlockTable");
  const std::string type = Column(assets, "BuildingUnlockType"), typeBlock = Column(assets, "BuildingUnlockBlockId"),
                    typeLevel = Column(assets, "BuildingUnlockLevel");
  for (int row = 0; row < types.NoOfRows(); ++row) {
    tables.TypeUnlocks.push_back({types.CellValue<int32_t>(row, type),
                                  std::to_string(types.CellValue<int32_t>(row, typeBlock)),
                                  types.CellValue<int32_t>(row, typeLevel)});
  }
  const DataTable& itemMax = assets.Table("ItemMaxTable");
  const std::string maxType = Column(assets, "ItemMaxType"), maxLevel = Column(assets, "ItemMax");
  for (int row = 0; row < itemMax.NoOfRows(); ++row) {
    // A type listed twice keeps its last row.
    tables.ItemMax[itemMax.CellValue<int32_t>(row, maxType)] = itemMax.CellValue<int32_t>(row, maxLevel);
  }
  const DataTable& xp = assets.Table("BuildingXpTable");
  const std::string itemId = Column(assets, "ItemId"), xpColumn = Column(assets, "BuildingXp");
  for (int row = 0; row < xp.NoOfRows(); ++row) {
    tables.BuildingXp[xp.CellValue<std::string>(row, itemId)] = xp.CellValue<int32_t>(row, xpColumn);
  }
  return tables;
}
