#pragma once
// Park layouts made from what the backend holds, and the check of a stored layout against it.
// A layout has one entry per block (block order): an item id or "" for a free block.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "park/park_tables.h"

using ParkLayout = std::vector<std::string>;

// The types whose highest-level key the backend holds (the types the player has unlocked).
using ReachedTypes = std::set<int32_t>;

// A new player's park: the placeholder of every type on its block.
ParkLayout StartingLayout(const ParkTables& tables);

struct RebuiltLayout {
  ParkLayout Layout;
  // Owned items that found no open free block (logged by the caller).
  std::vector<std::string> Unplaced;
};

// The park rebuilt from the backend: the placeholder of every type not reached on its block, then each
// owned item, in list order, on the first free block open at `playerLevel`.
RebuiltLayout RebuildLayout(const ParkTables& tables, const ReachedTypes& reached,
                            const std::vector<std::string>& owned, int32_t playerLevel);

// What differs between a stored layout and the backend: per item id of level 1 and above, the count in
// the layout against the count owned; per type, a placeholder in the layout against a missing
// highest-level key. Empty when they agree; otherwise one sentence per difference.
std::vector<std::string> LayoutDifferences(const ParkTables& tables, const ParkLayout& layout,
                                           const ReachedTypes& reached, const std::vector<std::string>& owned);
