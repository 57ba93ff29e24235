/*
 * Finds a value by its key with a linear scan over the rows, and turns a missing key into an
 * exception that names it.
 */
#include "slot/quest_tables.h"

#include <optional>
#include <string>

#include "foundation/zb_exception.h"

namespace {

// Cells are read by row index, so the table's selected row plays no part. With duplicate keys the
// first row wins; an empty table gives nullopt.
std::optional<int> ColumnOneOfKey(const Zorbel::Data::DataTable& table, int key) {
  for (int row = 0; row < table.NoOfRows(); ++row) {
    if (table.CellValue<int>(row, 0) == key) return table.CellValue<int>(row, 1);
  }
  return std::nullopt;
}

}  // namespace

int QuestTableExtension::GetQuestRequirement(const Zorbel::Data::DataTable& table, int questId) {
  if (auto requirement = ColumnOneOfKey(table, questId)) return *requirement;
  throw Zorbel::Base::ZbException("can not find quest id " + std::to_string(questId) + " in quest list table.");
}

int QuestPointTableExtension::GetQuestPoint(const Zorbel::Data::DataTable& table, int bonusType) {
  if (bonusType == 0) return 0;
  if (auto points = ColumnOneOfKey(table, bonusType)) return *points;
  throw Zorbel::Base::ZbException("can not find bonus type " + std::to_string(bonusType) + " in quest point table.");
}
