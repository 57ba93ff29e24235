/*
 * Holds a content table in memory and reads its cells by row and column, turning a missing or
 * unconvertible cell into a ContentError that says where it is. Load parses the file, then the
 * constructor checks the shape and picks the identifier column; the const methods work on those
 * rows afterwards. The typed readers go through Read or ReadText, which fetch the cell with CellAt
 * and report a failed conversion through Fail.
 */
#include "contract/content_table.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>

namespace Zorbel::Contract {

const char* ColumnTypeName(ColumnType type) {
  switch (type) {
    case ColumnType::Int:
      return Cell<int32_t>::TypeName;
    case ColumnType::Int64:
      return Cell<int64_t>::TypeName;
    case ColumnType::Float:
      return Cell<float>::TypeName;
    case ColumnType::Bool:
      return Cell<bool>::TypeName;
    case ColumnType::Text:
      return Cell<std::string>::TypeName;
    case ColumnType::Decimal:
      return "a non-negative decimal integer as text";
    case ColumnType::IntList:
      return "a comma-separated list of integers";
    case ColumnType::FloatList:
      return "a comma-separated list of numbers";
  }
  return "?";
}

// Applies the same conversions as the typed readers but answers instead of throwing, so a change
// to how a reader converts must be made here too.
bool CellHasType(const Json& cell, ColumnType type) {
  switch (type) {
    case ColumnType::Int:
      return Cell<int32_t>::From(cell).has_value();
    case ColumnType::Int64:
      return Cell<int64_t>::From(cell).has_value();
    case ColumnType::Float:
      return Cell<float>::From(cell).has_value();
    case ColumnType::Bool:
      return Cell<bool>::From(cell).has_value();
    case ColumnType::Text:
      return Cell<std::string>::From(cell).has_value();
    case ColumnType::Decimal:
      // Going through CellText lets the number 500 pass as well as the text "500". A null becomes
      // an empty text and fails here and in the list types, although the number types read it as
      // 0.
      return IsDecimalText(CellText(cell));
    case ColumnType::IntList:
      return ParseIntList(CellText(cell)).has_value();
    case ColumnType::FloatList:
      return ParseFloatList(CellText(cell)).has_value();
  }
  return false;
}

Json ReadJsonFile(const std::filesystem::path& file, const std::string& name) {
  const std::string shown = name.empty() ? file.string() : name;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(fmt::format("{}: cannot open the file", shown));
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::parse_error& error) {
    // Only syntax errors are translated, so callers meet one exception type for both an unopened
    // file and bad JSON.
    throw ContentError(fmt::format("{}: not valid JSON: {}", shown, error.what()));
  }
}

ContentTable ContentTable::Load(const std::filesystem::path& file, std::string name) {
  // Filled in before the read, because ReadJsonFile would otherwise show the whole path in its
  // messages.
  if (name.empty()) name = file.filename().string();
  Json rows = ReadJsonFile(file, name);
  return ContentTable(std::move(name), std::move(rows));
}

ContentTable::ContentTable(std::string name, Json rows) : _name(std::move(name)), _rows(std::move(rows)) {
  // The checks use the members, since the parameters have already been moved from.
  if (!_rows.is_array()) throw ContentError(fmt::format("{}: a table must be a JSON array of row objects", _name));
  for (std::size_t row = 0; row < _rows.size(); ++row) {
    if (!_rows[row].is_object()) throw ContentError(fmt::format("{}: row {} is not an object", _name, row));
  }
  // An empty array is a valid table without an identifier column; returning here keeps _rows[0]
  // below from being read.
  if (_rows.empty()) return;
  // Only the first row decides. Json keeps members in written order, so when two names contain
  // "[id]" the one written first wins.
  for (const auto& [column, value] : _rows[0].items()) {
    if (column.find("[id]") != std::string::npos) {
      _idColumn = column;
      break;
    }
  }
}

std::optional<std::size_t> ContentTable::FindRow(std::string_view id) const {
  if (_idColumn.empty()) return std::nullopt;
  for (std::size_t row = 0; row < _rows.size(); ++row) {
    const auto it = _rows[row].find(_idColumn);
    // A row lacking the identifier member is passed over, and of duplicate identifiers the lowest
    // row is found. The scan is linear, so repeated lookups cost time in large tables.
    if (it != _rows[row].end() && CellText(*it) == id) return row;
  }
  return std::nullopt;
}

std::string ContentTable::RowId(std::size_t row) const {
  if (!_idColumn.empty()) {
    const auto it = _rows.at(row).find(_idColumn);
    if (it != _rows.at(row).end()) return CellText(*it);
  }
  return fmt::format("row {}", row);
}

std::string ContentTable::RowLabel(std::size_t row) const {
  if (_idColumn.empty()) return fmt::format("row {}", row);
  return fmt::format("{} {}", _idColumn, RowId(row));
}

void ContentTable::Fail(std::size_t row, std::string_view column, std::string_view reason) const {
  throw ContentError(fmt::format("{}: {}: column {} {}", _name, RowLabel(row), column, reason));
}

// The reference points into _rows and lasts only as long as the table. Fail does not return, so
// the iterator is dereferenced only when the column was found. A row index out of range throws the
// JSON library's own exception, not a ContentError.
const Json& ContentTable::CellAt(std::size_t row, std::string_view column) const {
  const auto& object = _rows.at(row);
  const auto it = object.find(column);
  if (it == object.end()) Fail(row, column, "is missing");
  return *it;
}

template <class T>
T ContentTable::Read(std::size_t row, std::string_view column, ColumnType type) const {
  const Json& cell = CellAt(row, column);
  std::optional<T> value = Cell<T>::From(cell);
  // dump() keeps the quotes of a text, so the message tells the text "3.5" from the number 3.5.
  if (!value) Fail(row, column, fmt::format("is {}, not {}", cell.dump(), ColumnTypeName(type)));
  return *std::move(value);
}

template <class T, class Parse>
T ContentTable::ReadText(std::size_t row, std::string_view column, ColumnType type, Parse parse) const {
  const Json& cell = CellAt(row, column);
  // The parser sees the cell's text form, so a bare number 5 in a list column reads as a list of
  // one.
  std::optional<T> value = parse(CellText(cell));
  if (!value) Fail(row, column, fmt::format("is {}, not {}", cell.dump(), ColumnTypeName(type)));
  return *std::move(value);
}

int32_t ContentTable::Int(std::size_t row, std::string_view column) const {
  return Read<int32_t>(row, column, ColumnType::Int);
}

int64_t ContentTable::Int64(std::size_t row, std::string_view column) const {
  return Read<int64_t>(row, column, ColumnType::Int64);
}

float ContentTable::Float(std::size_t row, std::string_view column) const {
  return Read<float>(row, column, ColumnType::Float);
}

double ContentTable::Number(std::size_t row, std::string_view column) const {
  // ColumnType::Float only supplies the wording of the error; the value stays a double.
  return Read<double>(row, column, ColumnType::Float);
}

bool ContentTable::Bool(std::size_t row, std::string_view column) const {
  return Read<bool>(row, column, ColumnType::Bool);
}

std::string ContentTable::Text(std::size_t row, std::string_view column) const {
  return Read<std::string>(row, column, ColumnType::Text);
}

std::string ContentTable::Decimal(std::size_t row, std::string_view column) const {
  return ReadText<std::string>(row, column, ColumnType::Decimal, [](std::string text) -> std::optional<std::string> {
    if (!IsDecimalText(text)) return std::nullopt;
    return text;
  });
}

std::vector<int64_t> ContentTable::IntList(std::size_t row, std::string_view column) const {
  return ReadText<std::vector<int64_t>>(row, column, ColumnType::IntList,
                                        [](const std::string& text) { return ParseIntList(text); });
}

std::vector<float> ContentTable::FloatList(std::size_t row, std::string_view column) const {
  return ReadText<std::vector<float>>(row, column, ColumnType::FloatList,
                                      [](const std::string& text) { return ParseFloatList(text); });
}

}  // namespace Zorbel::Contract
