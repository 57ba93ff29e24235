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
  JsonTable = std::move(parsed);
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
  for (IDataField* field : _fields) {
    if (field->StringName().find(ID_MARKER) == std::string::npos) continue;
    for (int row = 0; row < NoOfRows(); ++row) {
      SetRow(row);
      if (field->StringValue() == rowId) return;
    }
  }
  LogDataWarning(rowId + " row not found in table " + TableName);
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
