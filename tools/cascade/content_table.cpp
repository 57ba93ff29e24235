#include "cascade/content_table.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>

namespace Zorbel::Content {

Json ReadJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ContentError(fmt::format("{}: cannot open the file", file.string()));
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& error) {
        throw ContentError(fmt::format("{}: not valid JSON: {}", file.string(), error.what()));
    }
}

void WriteTextFile(const std::filesystem::path& file, std::string_view text)
{
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    auto temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            throw ContentError(fmt::format("{}: cannot write the file", file.string()));
        }
    }
    std::filesystem::rename(temporary, file);
}

std::string ScalarText(const Json& value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? std::to_string(value.get<uint64_t>()) : std::to_string(value.get<int64_t>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "True" : "False";
    }
    return value.dump();
}

std::optional<std::vector<int64_t>> ParseIntList(std::string_view text)
{
    std::vector<int64_t> values;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        const auto field = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int64_t value = 0;
        const auto* end = field.data() + field.size();
        const auto [ptr, error] = std::from_chars(field.data(), end, value);
        if (field.empty() || error != std::errc() || ptr != end) {
            return std::nullopt;
        }
        values.push_back(value);
        if (comma == std::string_view::npos) {
            return values;
        }
        start = comma + 1;
    }
}

ContentTable ContentTable::Load(const std::filesystem::path& file)
{
    return ContentTable(file.filename().string(), ReadJsonFile(file));
}

ContentTable::ContentTable(std::string name, Json rows) : _name(std::move(name)), _rows(std::move(rows))
{
    if (!_rows.is_array()) {
        throw ContentError(fmt::format("{}: a table must be a JSON array of row objects", _name));
    }
    for (std::size_t row = 0; row < _rows.size(); ++row) {
        if (!_rows[row].is_object()) {
            throw ContentError(fmt::format("{}: row {} is not an object", _name, row));
        }
    }
    if (!_rows.empty()) {
        for (const auto& [column, value] : _rows[0].items()) {
            if (column.find("[id]") != std::string::npos) {
                _idColumn = column;
                break;
            }
        }
    }
}

std::optional<std::size_t> ContentTable::FindRow(std::string_view id) const
{
    if (_idColumn.empty()) {
        return std::nullopt;
    }
    for (std::size_t row = 0; row < _rows.size(); ++row) {
        const auto it = _rows[row].find(_idColumn);
        if (it != _rows[row].end() && ScalarText(*it) == id) {
            return row;
        }
    }
    return std::nullopt;
}

std::string ContentTable::RowId(std::size_t row) const
{
    if (!_idColumn.empty()) {
        const auto it = _rows.at(row).find(_idColumn);
        if (it != _rows.at(row).end()) {
            return ScalarText(*it);
        }
    }
    return fmt::format("row {}", row);
}

const Json& ContentTable::Cell(std::size_t row, std::string_view column) const
{
    const auto& object = _rows.at(row);
    const auto it = object.find(column);
    if (it == object.end()) {
        Fail(row, column, "is missing");
    }
    return *it;
}

void ContentTable::Fail(std::size_t row, std::string_view column, std::string_view reason) const
{
    throw ContentError(fmt::format("{}: {}: column {} {}", _name, RowId(row), column, reason));
}

int32_t ContentTable::Int(std::size_t row, std::string_view column) const
{
    const auto value = Int64(row, column);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        Fail(row, column, "is outside the 32-bit range");
    }
    return static_cast<int32_t>(value);
}

int64_t ContentTable::Int64(std::size_t row, std::string_view column) const
{
    const auto& cell = Cell(row, column);
    if (!cell.is_number_integer() || (cell.is_number_unsigned() && cell.get<uint64_t>() > uint64_t(INT64_MAX))) {
        Fail(row, column, "is not an integer");
    }
    return cell.get<int64_t>();
}

float ContentTable::Float(std::size_t row, std::string_view column) const
{
    const auto& cell = Cell(row, column);
    if (!cell.is_number()) {
        Fail(row, column, "is not a number");
    }
    return static_cast<float>(cell.get<double>());
}

bool ContentTable::Bool(std::size_t row, std::string_view column) const
{
    const auto& cell = Cell(row, column);
    if (!cell.is_boolean()) {
        Fail(row, column, "is not a boolean");
    }
    return cell.get<bool>();
}

std::string ContentTable::Text(std::size_t row, std::string_view column) const
{
    const auto& cell = Cell(row, column);
    if (!cell.is_string()) {
        Fail(row, column, "is not text");
    }
    return cell.get<std::string>();
}

std::vector<int64_t> ContentTable::IntList(std::size_t row, std::string_view column) const
{
    auto values = ParseIntList(Text(row, column));
    if (!values) {
        Fail(row, column, "is not a comma-separated list of integers");
    }
    return *values;
}

} // namespace Zorbel::Content
