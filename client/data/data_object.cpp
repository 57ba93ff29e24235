/*
 * Parses a table of rows, copies a selected row into bound members and gives access to single
 * cells of the current row by name. Init only fills the rows; bound members change when
 * SetSelector runs. SetFieldValue writes to the stored row, so a bound member shows the new value
 * only after the row is selected again.
 */
#include "data/data_object.h"

#include "data/data_log.h"

namespace Zorbel::Data {

using Zorbel::Base::ZbException;

// Works on a local copy and stores it last, so a failure keeps the old rows. The current row
// number is not reset.
void DataObject::Init() {
  if (!JsonAsset) return;
  Json parsed;
  try {
    parsed = Json::parse(*JsonAsset);
  } catch (const Json::parse_error& error) {
    throw ZbException(std::string("data object table is not valid JSON: ") + error.what());
  }
  if (!parsed.is_array()) throw ZbException("data object table is not a JSON array of rows");
  for (size_t i = 0; i < parsed.size(); ++i) {
    if (!parsed[i].is_object())
      throw ZbException("row " + std::to_string(i) + " of data object table is not a JSON object");
  }
  _tableJson = std::move(parsed);
}

DataObject& DataObject::SetSelector(int row) {
  SetRowToField(row);
  return *this;
}

void DataObject::SetRowToField(int row) {
  // Unlike a data table, which falls back to its first row, a data object falls back to its last.
  if (row < 0 || row >= MaxRow()) {
    LogDataWarning("Row is out of bounds.");
    if (MaxRow() == 0) return;
    // With 5 rows, both -1 and 9 select row 4.
    row = MaxRow() - 1;
  }
  const Json& rowObject = _tableJson[static_cast<size_t>(row)];
  // Every member is checked before any is written, so a bad cell leaves the object as it was.
  for (const auto& [name, cell] : rowObject.items()) {
    auto bound = _boundFields.find(name);
    if (bound != _boundFields.end() && !bound->second.converts(cell)) {
      throw ZbException("field " + name + " of row " + std::to_string(row) + ": " + cell.dump() +
                        " does not convert to the field's type");
    }
  }
  // Every bound cell has passed its check by now. A bound member the row does not mention keeps
  // its earlier value.
  _currentRow = row;
  for (const auto& [name, cell] : rowObject.items()) {
    auto bound = _boundFields.find(name);
    if (bound != _boundFields.end()) bound->second.set(cell);
  }
}

const Json& DataObject::CurrentMember(const std::string& field) const {
  if (_currentRow >= MaxRow()) throw ZbException("field " + field + " not found: the data object has no rows");
  const Json& row = _tableJson[static_cast<size_t>(_currentRow)];
  auto member = row.find(field);
  if (member == row.end()) throw ZbException("field " + field + " not found in row " + std::to_string(_currentRow));
  return *member;
}

// Unlike CurrentMember, this does not need the member to exist, so SetFieldValue can add a new one
// to the row.
Json& DataObject::CurrentRowForWrite(const std::string& field) {
  if (_currentRow >= MaxRow()) throw ZbException("cannot set field " + field + ": the data object has no rows");
  return _tableJson[static_cast<size_t>(_currentRow)];
}

std::string DataObject::GetFieldString(const std::string& field) const {
  return *JsonCell<std::string>::From(CurrentMember(field));
}

void DataObject::RegisterOnChange(const std::string& field, const OnNotify<>& onChange) {
  _observerDelegates[field].Join(onChange);
}

void DataObject::UnregisterOnChange(const std::string& field, const OnNotify<>& onChange) {
  // Uses find so that removing from an unwatched field does not create an empty list.
  auto observers = _observerDelegates.find(field);
  if (observers != _observerDelegates.end()) observers->second.Remove(onChange);
}

}  // namespace Zorbel::Data
