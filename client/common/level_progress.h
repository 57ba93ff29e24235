#pragma once
// The experience bar and the level-ups read from the level table: one row per level, its level
// number in column 0 and the total experience at which it is reached in the column `xpColumn`.
//
// The bar shows the experience gained inside the current level out of what the next level needs.
// At the table's top level there is no next level: the bar's maximum stays at TOP_LEVEL_XP_MAX and
// the level does not move on (it never loops back to the first row). A level the table lacks fails
// with a ZbException naming it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Zorbel::Data {
class DataTable;
}

struct XpBarState {
  int32_t Progress = 0;
  int32_t Max = 0;
};

struct LevelUpResult {
  int32_t Level = 0;
  XpBarState Bar;
  // Levels gained (0 when the experience reaches no further level).
  int32_t Count = 0;
};

class LevelProgress {
 public:
  // The bar's maximum before the next level is known, and at the top level.
  static constexpr int32_t TOP_LEVEL_XP_MAX = 100000;

  LevelProgress(const Zorbel::Data::DataTable& levelTable, std::string xpColumn)
      : _table(levelTable), _xpColumn(std::move(xpColumn)) {}

  // The bar for `xp` at `level` (the level is not changed).
  XpBarState Bar(int32_t level, int32_t xp) const;
  // Every level that `xp` reaches beyond `level`, one after the other.
  LevelUpResult LevelUps(int32_t level, int32_t xp) const;
  // The experience at which `level` is reached.
  int32_t Threshold(int32_t level) const;
  // The level number that follows `level` in the table (none at the top level).
  std::optional<int32_t> NextLevel(int32_t level) const;

 private:
  // The row of `level`, or -1.
  int RowOf(int32_t level) const;
  XpBarState BarFromRow(int row, int32_t xp) const;

  const Zorbel::Data::DataTable& _table;
  std::string _xpColumn;
};
