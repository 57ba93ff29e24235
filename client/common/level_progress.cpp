/*
 * Finds a level's row by scanning and derives the bar and the level-ups from that row and the one
 * after it. RowOf does the lookup, and BarFromRow does the arithmetic for both Bar and LevelUps.
 * The next level is the next row, not the next number, so the rows must stand in level order with
 * rising experience.
 */
#include "common/level_progress.h"

#include <limits>

#include "data/data_table.h"
#include "foundation/zb_exception.h"

namespace {

constexpr int LEVEL_COLUMN = 0;

// a - b without overflow (clamped to the int range).
int32_t Difference(int32_t a, int32_t b) {
  const int64_t difference = static_cast<int64_t>(a) - static_cast<int64_t>(b);
  if (difference > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (difference < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(difference);
}

}  // namespace

int LevelProgress::RowOf(int32_t level) const {
  for (int row = 0; row < _table.NoOfRows(); ++row) {
    if (_table.CellValue<int32_t>(row, LEVEL_COLUMN) == level) return row;
  }
  return -1;
}

int32_t LevelProgress::Threshold(int32_t level) const {
  const int row = RowOf(level);
  if (row < 0) {
    throw Zorbel::Base::ZbException("can not find level " + std::to_string(level) + " in the level table " +
                                    _table.TableName);
  }
  return _table.CellValue<int32_t>(row, _xpColumn);
}

std::optional<int32_t> LevelProgress::NextLevel(int32_t level) const {
  const int row = RowOf(level);
  // An unknown level also gives none here, whereas Threshold throws for it.
  if (row < 0 || row + 1 >= _table.NoOfRows()) return std::nullopt;
  return _table.CellValue<int32_t>(row + 1, LEVEL_COLUMN);
}

XpBarState LevelProgress::BarFromRow(int row, int32_t xp) const {
  const int32_t threshold = _table.CellValue<int32_t>(row, _xpColumn);
  // With levels reached at 0, 100 and 250, an experience of 180 in the second row gives 80 of 150.
  // In the last row Max keeps the value set here.
  XpBarState bar{Difference(xp, threshold), TOP_LEVEL_XP_MAX};
  if (row + 1 < _table.NoOfRows()) bar.Max = Difference(_table.CellValue<int32_t>(row + 1, _xpColumn), threshold);
  return bar;
}

XpBarState LevelProgress::Bar(int32_t level, int32_t xp) const {
  const int row = RowOf(level);
  // Keeps row -1 from reaching BarFromRow: Threshold repeats the failed lookup and throws.
  if (row < 0) Threshold(level);  // fails naming the level
  return BarFromRow(row, xp);
}

LevelUpResult LevelProgress::LevelUps(int32_t level, int32_t xp) const {
  int row = RowOf(level);
  if (row < 0) Threshold(level);
  LevelUpResult result{level, BarFromRow(row, xp), 0};
  // With thresholds 0, 100 and 250, an experience of 300 from the first row passes two rows: Count
  // is 2 and the bar shows 50 of 100000.
  while (row + 1 < _table.NoOfRows() && xp >= _table.CellValue<int32_t>(row + 1, _xpColumn)) {
    ++row;
    result.Level = _table.CellValue<int32_t>(row, LEVEL_COLUMN);
    result.Bar = BarFromRow(row, xp);
    ++result.Count;
  }
  return result;
}
