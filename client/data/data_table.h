#pragma once
// A table of rows read from a JSON array of objects. Selecting a row loads every field of the table from
// that row, so the table works as a cursor over its rows. The selection is shared by every user of the
// table: all models that reference its fields see the row selected last.
//
// Selecting by identifier goes through an index from identifier text to row, so it costs one hash look-up
// and one selection. The index is built at the first look-up after the rows or fields change (Init,
// AddField): building it loads the identifier fields with every row, which is what a search did, so
// fields keep their authored values until the first selection as before. JsonTable is changed only by
// Init; a look-up that finds no row, or finds a row whose identifier no longer matches, rebuilds the index
// once, so a direct edit of JsonTable is noticed too.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/data_scope.h"
#include "data/i_data_field.h"
#include "data/json_cell.h"
#include "foundation/zb_exception.h"

namespace Zorbel::Data {

class DataTable {
 public:
  // The text a field's name must contain to make it an identifier column for SetRow(rowId).
  static constexpr const char* ID_MARKER = "[id]";

  DataTable() = default;
  DataTable(const DataTable&) = delete;
  DataTable& operator=(const DataTable&) = delete;

  // Used in warnings and errors.
  std::string TableName;
  // The authored text of the table.
  std::string JsonAsset;
  // The parsed rows (a JSON array of objects), filled by Init().
  Json JsonTable = Json::array();
  DataScope Scope = DataScope::GAME;
  bool ExistOnline = false;

  // The selected row (0 until a selection is made).
  int Row() const { return _row; }
  int NoOfRows() const { return static_cast<int>(JsonTable.size()); }
  // The fields fed by this table, in their fixed order.
  std::vector<IDataField*> Fields() const { return _fields; }

  // Parses JsonAsset into JsonTable. Fails with a ZbException when the text is not JSON, not an array, or
  // has a row that is not an object; JsonTable is then left as it was.
  void Init();

  // Selects a row by position and loads every field from it, in field order. A row outside the table
  // warns "Row is out of bounds." and selects row 0.
  void SetRow(int row);
  // Selects the first row whose identifier column holds `rowId` (compared as text), the identifier fields
  // taken in field order, and loads every field from it. When no row matches it warns
  // rowId + " row not found in table " + TableName and selects the last row (nothing changes when the
  // table has no rows or no identifier field). Selecting does not notify.
  void SetRow(const std::string& rowId);

  // The text value of the first field named `fieldName`; warns
  // fieldName + " field not found in table " + TableName and gives "" when there is none.
  std::string GetStringValue(const std::string& fieldName) const;

  // Every field, in order, reloads its current row without notifying.
  void ResetSavedValues();

  // Appends a field; the field should name this table as its Table.
  void AddField(IDataField* field) {
    _fields.push_back(field);
    _rowIndex.reset();
  }

  // The cell of row `row` in column position `column` (0 = the row's first member) or column name,
  // converted to T. Game code uses these for tables it scans itself. A row or column that does not exist,
  // or a cell that does not convert, fails with a ZbException naming the table, row and column.
  template <class T>
  T CellValue(int row, int column) const;
  template <class T>
  T CellValue(int row, const std::string& column) const;

  // The row object at `row`, or nullptr when there is no such row.
  const Json* RowObject(int row) const;

 private:
  [[noreturn]] void FailCell(int row, const std::string& column, const std::string& reason) const;

  // Where an identifier text was first found: the row, and the identifier field that holds it there.
  struct RowMatch {
    int row;
    IDataField* field;
  };
  using RowIndex = std::unordered_map<std::string, RowMatch>;

  // Loads each identifier field, in field order, with every row and keeps the first row for each text.
  void BuildRowIndex();
  // Selects the indexed row of `rowId` if its identifier still matches there; answers whether it did.
  bool SelectIndexedRow(const std::string& rowId);
  bool HasIdentifierField() const;

  int _row = 0;
  std::vector<IDataField*> _fields;
  std::optional<RowIndex> _rowIndex;
};

template <class T>
T DataTable::CellValue(int row, int column) const {
  const Json* rowObject = RowObject(row);
  if (rowObject == nullptr) FailCell(row, std::to_string(column), "the row does not exist");
  if (column < 0 || column >= static_cast<int>(rowObject->size())) {
    FailCell(row, std::to_string(column), "the row has " + std::to_string(rowObject->size()) + " columns");
  }
  auto member = rowObject->begin();
  for (int i = 0; i < column; ++i) ++member;
  auto value = JsonCell<T>::From(*member);
  if (!value) FailCell(row, std::to_string(column), member->dump() + " is not " + JsonCell<T>::TypeName);
  return *value;
}

template <class T>
T DataTable::CellValue(int row, const std::string& column) const {
  const Json* rowObject = RowObject(row);
  if (rowObject == nullptr) FailCell(row, column, "the row does not exist");
  auto member = rowObject->find(column);
  if (member == rowObject->end()) FailCell(row, column, "the row has no such column");
  auto value = JsonCell<T>::From(*member);
  if (!value) FailCell(row, column, member->dump() + " is not " + JsonCell<T>::TypeName);
  return *value;
}

}  // namespace Zorbel::Data
