#pragma once
// The cell rules of the content tables: how one JSON cell converts to the value a column holds. The game
// client's data layer, the backend and the content tools all read cells through these rules, so the
// content checker accepts exactly what the game and the backend read.
//
// A cell converts to a number type when it is a JSON number the type holds (a whole number for the
// integer types), a boolean (1 or 0), or a text holding such a number (surrounding white space and a
// leading "+" allowed). Booleans also read the texts "true" and "false" in any letter case. Every scalar
// reads as text: strings as they are, numbers in their shortest decimal form, booleans as "True" and
// "False". A JSON null is the type's default (0, false, empty). A cell that does not convert (text that is
// not a number, a fraction in an integer column, a number out of the type's range, an array or object in
// a number column) gives no value; the reader raises the error that names the file, row and column.
//
// Numbers written as text are numbers everywhere because the player's stored values travel as text: a
// data object stores a written value's text form and reads it back through these same rules.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zorbel::Contract {

// Rows keep their members in the order they are written: some readers take a column by its position.
using Json = nlohmann::ordered_json;

// The instant a date-and-time cell holds.
using CellDateTime = std::chrono::system_clock::time_point;

// The conversion of one value type; specialised for the six types a column holds
// and for the written value of a number column.
template <class T>
struct Cell;

template <>
struct Cell<int32_t> {
  static constexpr const char* TypeName = "a 32-bit integer";
  static std::optional<int32_t> From(const Json& cell);
  static std::string Text(int32_t value);
};

template <>
struct Cell<int64_t> {
  static constexpr const char* TypeName = "a 64-bit integer";
  static std::optional<int64_t> From(const Json& cell);
  static std::string Text(int64_t value);
};

template <>
struct Cell<float> {
  static constexpr const char* TypeName = "a number";
  static std::optional<float> From(const Json& cell);
  // The shortest text that reads back as the same float ("1.5", "0.1", "100").
  static std::string Text(float value);
};

// A number as written, for checks of the written value (the readers take the column as a float).
template <>
struct Cell<double> {
  static constexpr const char* TypeName = "a number";
  static std::optional<double> From(const Json& cell);
};

template <>
struct Cell<bool> {
  static constexpr const char* TypeName = "a boolean";
  static std::optional<bool> From(const Json& cell);
  // "True" or "False".
  static std::string Text(bool value);
};

template <>
struct Cell<std::string> {
  static constexpr const char* TypeName = "a text";
  // Strings as they are; numbers and booleans in their text form; arrays and objects as compact JSON.
  static std::optional<std::string> From(const Json& cell);
  static std::string Text(const std::string& value) { return value; }
};

template <>
struct Cell<CellDateTime> {
  static constexpr const char* TypeName = "a date and time";
  // A number is milliseconds since 1970-01-01 00:00:00 UTC (within the years 1678 to 2261 that the
  // instant can hold); a text is "yyyy-MM-dd HH:mm:ss" in UTC, with "T" allowed in place of the space,
  // optional milliseconds (".fff") and an optional trailing "Z".
  static std::optional<CellDateTime> From(const Json& cell);
  // "yyyy-MM-dd HH:mm:ss" in UTC, followed by ".fff" when the milliseconds are not zero (finer parts
  // are dropped).
  static std::string Text(CellDateTime value);
};

// The text of a cell by the rules above: what identifiers are compared as.
std::string CellText(const Json& cell);

// The forms a text cell may take in the columns that hold more than one value or a large amount. Their
// fields are written without spaces.
//
// A comma-separated list of decimal integers ("1,2,5"); nullopt when any field is empty or not a number.
std::optional<std::vector<int64_t>> ParseIntList(std::string_view text);
// A comma-separated list of finite numbers ("0.5,1.25"); nullopt when any field is empty or not a number.
std::optional<std::vector<float>> ParseFloatList(std::string_view text);
// Whether a text is a non-negative decimal integer of any size ("500"): the form of coin amounts.
bool IsDecimalText(std::string_view text);

}  // namespace Zorbel::Contract
