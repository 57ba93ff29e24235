/*
 * Parses a table's JSON text into rows and moves one cursor over them, with an index built on
 * demand for selection by identifier. Both ways of selecting end in SetRow(int), which stores the
 * position and pushes it into each field, so GetStringValue reads whatever row the fields loaded
 * last. Init replaces the rows without reloading any field.
 */
#include "data/data_table.h"

#include "data/data_log.h"

namespace Zorbel::Data {

using Zorbel::Base::ZbException;

void DataTable::Init() {
  Json parsed;
  try {
    parsed = Json::parse(JsonAsset);
  } catch (const Json::parse_error& error) {
    throw ZbException("table " + TableName + " is not valid JSON: " + error.what());
  }
  if (!parsed.is_array()) throw ZbException("table " + TableName + " is not a JSON array of rows");
  for (size_t i = 0; i < parsed.size(); ++i) {
    if (!parsed[i].is_object()) {
      throw ZbException("row " + std::to_string(i) + " of table " + TableName + " is not a JSON object");
    }
  }
  // Reached only once each row has passed the check, so a throw above leaves the old rows and
  // their index in place.
  JsonTable = std::move(parsed);
  _rowIndex.reset();
}

void DataTable::SetRow(int row) {
  // A negative position is treated like one past the end: reading it would be out of range.
  if (row < 0 || row >= NoOfRows()) {
    LogDataWarning("Row is out of bounds.");
    row = 0;
  }
  _row = row;
  for (IDataField* field : _fields) field->SetRow(_row);
}

void DataTable::SetRow(const std::string& rowId) {
  // An index built during this call has just read the current rows, so only an older one is worth
  // a second build.
  const bool builtBefore = _rowIndex.has_value();
  if (!builtBefore) BuildRowIndex();
  if (SelectIndexedRow(rowId)) return;
  if (builtBefore) {
    // The rows may have been edited since the index was built: look again with a fresh one.
    BuildRowIndex();
    if (SelectIndexedRow(rowId)) return;
  }
  // Where a search through every row would have stopped.
  if (NoOfRows() > 0 && HasIdentifierField()) SetRow(NoOfRows() - 1);
  LogDataWarning(rowId + " row not found in table " + TableName);
}

void DataTable::BuildRowIndex() {
  _rowIndex.reset();
  RowIndex index;
  index.reserve(static_cast<size_t>(NoOfRows()));
  for (IDataField* field : _fields) {
    if (field->StringName().find(ID_MARKER) == std::string::npos) continue;
    for (int row = 0; row < NoOfRows(); ++row) {
      field->SetRow(row);
      // try_emplace ignores a text already present: rows a, b, a give a at row 0 and b at row 1,
      // and an earlier field wins over a later one.
      index.try_emplace(field->StringValue(), RowMatch{row, field});
    }
  }
  _rowIndex = std::move(index);
}

bool DataTable::SelectIndexedRow(const std::string& rowId) {
  auto found = _rowIndex->find(rowId);
  if (found == _rowIndex->end()) return false;
  const RowMatch match = found->second;
  // The index may be older than the rows, and SetRow would turn a position past the end into row
  // 0.
  if (match.row >= NoOfRows()) return false;
  SetRow(match.row);
  // The selection has already moved when this answers false; the caller then selects again or
  // falls back to the last row.
  return match.field->StringValue() == rowId;
}

bool DataTable::HasIdentifierField() const {
  for (const IDataField* field : _fields) {
    if (field->StringName().find(ID_MARKER) != std::string::npos) return true;
  }
  return false;
}

std::string DataTable::GetStringValue(const std::string& fieldName) const {
  for (const IDataField* field : _fields) {
    if (field->StringName() == fieldName) return field->StringValue();
  }
  LogDataWarning(fieldName + " field not found in table " + TableName);
  return std::string();
}

void DataTable::ResetSavedValues() {
  for (IDataField* field : _fields) field->ResetValueToJson();
}

const Json* DataTable::RowObject(int row) const {
  if (row < 0 || row >= NoOfRows()) return nullptr;
  return &JsonTable[static_cast<size_t>(row)];
}

void DataTable::FailCell(int row, const std::string& column, const std::string& reason) const {
  throw ZbException("cannot read column " + column + " of row " + std::to_string(row) + " in table " + TableName +
                    ": " + reason);
}

}  // namespace Zorbel::Data
