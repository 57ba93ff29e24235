#pragma once
// The one reader of the content tables (content/data/*.json) shared by the backend and the content tools;
// the game client's data layer reads the same cells through the same rules (contract/content_cell.h).
//
// A table is a JSON array of row objects; a member name is a column name. A table searched by identifier
// has an identifier column: the first column of the first row whose name contains "[id]". Identifiers
// compare as text (CellText), so the number 3 matches the text "3". A cell is read as one of the column
// types below with the cell rules; a missing column, or a cell that does not convert, fails with a
// ContentError that names the table, the row (by identifier, or "row <n>" without one), the column, the
// cell as written and what was expected.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contract/content_cell.h"

namespace Zorbel::Contract {

// A content file that cannot be read, or a cell of the wrong kind.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a column holds. Decimal, IntList and FloatList are text cells in the forms of content_cell.h.
enum class ColumnType { Int, Int64, Float, Bool, Text, Decimal, IntList, FloatList };

// "a 32-bit integer", "a number", "a comma-separated list of integers", ...
const char* ColumnTypeName(ColumnType type);
// Whether a cell reads as the column type.
bool CellHasType(const Json& cell, ColumnType type);

// Parses a whole JSON file; fails naming `name` (the path when empty) when the file is missing or not JSON.
Json ReadJsonFile(const std::filesystem::path& file, const std::string& name = {});

class ContentTable {
 public:
  // Reads a table file; `name` is what messages call it (the file name without its folder when empty).
  static ContentTable Load(const std::filesystem::path& file, std::string name = {});

  // Fails unless `rows` is an array of objects.
  ContentTable(std::string name, Json rows);

  const std::string& Name() const { return _name; }
  std::size_t RowCount() const { return _rows.size(); }
  const Json& Row(std::size_t row) const { return _rows.at(row); }
  const Json& Rows() const { return _rows; }

  // The identifier column; empty when there is none.
  const std::string& IdColumn() const { return _idColumn; }
  // The first row whose identifier is `id`.
  std::optional<std::size_t> FindRow(std::string_view id) const;
  // The identifier of a row as text; "row <n>" when the table has no identifier column.
  std::string RowId(std::size_t row) const;
  // How messages name a row: "<id column> <id>", or "row <n>" without an identifier column.
  std::string RowLabel(std::size_t row) const;

  int32_t Int(std::size_t row, std::string_view column) const;
  int64_t Int64(std::size_t row, std::string_view column) const;
  float Float(std::size_t row, std::string_view column) const;
  // A number column's value as written, before the readers round it to a float.
  double Number(std::size_t row, std::string_view column) const;
  bool Bool(std::size_t row, std::string_view column) const;
  std::string Text(std::size_t row, std::string_view column) const;
  // A non-negative decimal integer of any size, as its text.
  std::string Decimal(std::size_t row, std::string_view column) const;
  std::vector<int64_t> IntList(std::size_t row, std::string_view column) const;
  std::vector<float> FloatList(std::size_t row, std::string_view column) const;

  // Fails with "<table>: <row label>: column <column> <reason>".
  [[noreturn]] void Fail(std::size_t row, std::string_view column, std::string_view reason) const;

 private:
  const Json& CellAt(std::size_t row, std::string_view column) const;
  template <class T>
  T Read(std::size_t row, std::string_view column, ColumnType type) const;
  template <class T, class Parse>
  T ReadText(std::size_t row, std::string_view column, ColumnType type, Parse parse) const;

  std::string _name;
  Json _rows;
  std::string _idColumn;
};

}  // namespace Zorbel::Contract
