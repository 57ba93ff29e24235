#pragma once
// Reading the game's JSON content files: a table is an array of row objects, searched by its "[id]" column.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zorbel::Content {

// Member order matters in content (columns are also read by position), so it is kept as written.
using Json = nlohmann::ordered_json;

// A content file that cannot be read or holds a value of the wrong kind. The message names the file (or
// table), the row and the column.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole JSON file; fails with the file's name when it is missing or not valid JSON.
Json ReadJsonFile(const std::filesystem::path& file);

// Writes JSON text to a file through a temporary file, so a failed write leaves the old file intact.
void WriteTextFile(const std::filesystem::path& file, std::string_view text);

// One content table: its rows and typed access to their cells.
class ContentTable {
public:
    // Loads "<name>.json"-style files: the table's name is the file name without its folder.
    static ContentTable Load(const std::filesystem::path& file);

    ContentTable(std::string name, Json rows);

    const std::string& Name() const { return _name; }
    std::size_t RowCount() const { return _rows.size(); }
    const Json& Row(std::size_t row) const { return _rows.at(row); }
    const Json& Rows() const { return _rows; }

    // The first column whose name contains "[id]", from the first row; empty when there is none.
    const std::string& IdColumn() const { return _idColumn; }
    // The row whose identifier, compared as text, is `id`.
    std::optional<std::size_t> FindRow(std::string_view id) const;
    // The identifier of a row as text (numbers in decimal); the row's position when there is no id column.
    std::string RowId(std::size_t row) const;

    int32_t Int(std::size_t row, std::string_view column) const;
    int64_t Int64(std::size_t row, std::string_view column) const;
    float Float(std::size_t row, std::string_view column) const;
    bool Bool(std::size_t row, std::string_view column) const;
    std::string Text(std::size_t row, std::string_view column) const;
    // A comma-separated list of decimal integers ("1,2,5").
    std::vector<int64_t> IntList(std::size_t row, std::string_view column) const;

private:
    const Json& Cell(std::size_t row, std::string_view column) const;
    [[noreturn]] void Fail(std::size_t row, std::string_view column, std::string_view reason) const;

    std::string _name;
    Json _rows;
    std::string _idColumn;
};

// Text of a JSON scalar as the client's data layer shows it: numbers in decimal, text as itself.
std::string ScalarText(const Json& value);

// Parses a comma-separated list of decimal integers; nullopt when any field is empty or not a number.
std::optional<std::vector<int64_t>> ParseIntList(std::string_view text);

} // namespace Zorbel::Content
