/*
 * Computes park layouts from the tables and the backend's holdings, and lists where a stored
 * layout disagrees with them. Entry i of a layout belongs to tables.Blocks[i], so table order
 * decides which block is filled first. Nothing is stored or logged here; each result goes back to
 * the caller.
 */
#include "park/park_layout.h"

#include "park/park_ids.h"

namespace {

std::size_t IndexOf(const ParkTables& tables, const std::string& blockId) {
  for (std::size_t i = 0; i < tables.Blocks.size(); ++i) {
    if (tables.Blocks[i].BlockId == blockId) return i;
  }
  // The table size stands for "not found"; PlacePlaceholders then skips the row, because its
  // layout has the same length.
  return tables.Blocks.size();
}

void PlacePlaceholders(const ParkTables& tables, const ReachedTypes& reached, ParkLayout& layout) {
  for (const auto& row : tables.TypeUnlocks) {
    if (reached.count(row.Type) != 0) continue;
    const std::size_t index = IndexOf(tables, row.BlockId);
    if (index < layout.size()) layout[index] = ParkIds::ItemId(row.Type, 0);
  }
}

}  // namespace

ParkLayout StartingLayout(const ParkTables& tables) {
  ParkLayout layout(tables.Blocks.size());
  // An empty set of reached types makes every type count as locked.
  PlacePlaceholders(tables, {}, layout);
  return layout;
}

RebuiltLayout RebuildLayout(const ParkTables& tables, const ReachedTypes& reached,
                            const std::vector<std::string>& owned, int32_t playerLevel) {
  RebuiltLayout result{ParkLayout(tables.Blocks.size()), {}};
  // Placeholders go down first so that their blocks are no longer empty and owned items cannot
  // take them.
  PlacePlaceholders(tables, reached, result.Layout);
  for (const auto& itemId : owned) {
    bool placed = false;
    for (std::size_t r = 0; r < tables.Blocks.size() && !placed; ++r) {
      // At player level 5, with unlock levels 1, 1 and 9 and a placeholder on the first block, the
      // first owned item lands on the second block and the next one ends up in Unplaced.
      if (tables.Blocks[r].UnlockLevel <= playerLevel && result.Layout[r].empty()) {
        result.Layout[r] = itemId;
        placed = true;
      }
    }
    if (!placed) result.Unplaced.push_back(itemId);
  }
  return result;
}

std::vector<std::string> LayoutDifferences(const ParkTables& tables, const ParkLayout& layout,
                                           const ReachedTypes& reached, const std::vector<std::string>& owned) {
  std::map<std::string, int> stored, held;
  std::set<int32_t> placeholders;
  for (const auto& entry : layout) {
    // Free entries hold no "_", so they fail to parse and are skipped here.
    const auto parts = ParkIds::Split(entry);
    if (!parts) continue;
    if (parts->Level == 0) {
      placeholders.insert(parts->Type);
    } else {
      ++stored[entry];
    }
  }
  for (const auto& itemId : owned) ++held[itemId];
  std::vector<std::string> differences;
  // Joining the ids of both sides also catches items present on only one; the set lists each id
  // once, in text order.
  std::set<std::string> items;
  for (const auto& [item, count] : stored) items.insert(item);
  for (const auto& [item, count] : held) items.insert(item);
  for (const auto& item : items) {
    const int here = stored.count(item) ? stored[item] : 0;
    const int there = held.count(item) ? held[item] : 0;
    if (here != there) {
      differences.push_back(item + ": " + std::to_string(here) + " in the park, " + std::to_string(there) +
                            " on the backend");
    }
  }
  for (const auto& row : tables.TypeUnlocks) {
    // A type should show its placeholder exactly while it is locked. When the two differ, the
    // locked flag alone is enough to choose the sentence.
    const bool shown = placeholders.count(row.Type) != 0;
    const bool locked = reached.count(row.Type) == 0;
    if (shown != locked) {
      differences.push_back("type " + std::to_string(row.Type) +
                            (locked ? " is locked on the backend but shows no placeholder"
                                    : " is unlocked on the backend but shows its placeholder"));
    }
  }
  return differences;
}
