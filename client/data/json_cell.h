#pragma once
// Conversion between the cells of a JSON table and the typed values of data fields and data objects.
//
// A cell converts to a field's type when it is a JSON number, boolean or string holding a number (or, for
// booleans, "true"/"false" in any letter case). A JSON null (or a missing cell) is the type's default. A
// cell that cannot be converted (text that is not a number, a fraction in an integer column, a number out of
// the type's range) gives no value, and the caller raises an error that names the table, row and column.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/zb_date_time.h"

namespace Zorbel::Data {

// Table rows keep their members in the order they are written: game code reads some tables by column
// position (the first member is column 0).
using Json = nlohmann::ordered_json;

// The value type of DataFieldDateTime: the framework's instant.
using DateTime = Zorbel::Base::DateTime;

// The conversion of one value type; specialised for the six types data fields hold.
template <class T>
struct JsonCell;

template <>
struct JsonCell<int32_t> {
  static constexpr const char* TypeName = "a 32-bit integer";
  static std::optional<int32_t> From(const Json& cell);
  static std::string Text(int32_t value);
};

template <>
struct JsonCell<int64_t> {
  static constexpr const char* TypeName = "a 64-bit integer";
  static std::optional<int64_t> From(const Json& cell);
  static std::string Text(int64_t value);
};

template <>
struct JsonCell<float> {
  static constexpr const char* TypeName = "a number";
  static std::optional<float> From(const Json& cell);
  // The shortest text that reads back as the same float ("1.5", "0.1", "100").
  static std::string Text(float value);
};

template <>
struct JsonCell<bool> {
  static constexpr const char* TypeName = "a boolean";
  static std::optional<bool> From(const Json& cell);
  // "True" or "False".
  static std::string Text(bool value);
};

template <>
struct JsonCell<std::string> {
  static constexpr const char* TypeName = "a text";
  // Strings as they are; numbers and booleans in their text form; arrays and objects as compact JSON.
  static std::optional<std::string> From(const Json& cell);
  static std::string Text(const std::string& value) { return value; }
};

template <>
struct JsonCell<DateTime> {
  static constexpr const char* TypeName = "a date and time";
  // A number is milliseconds since 1970-01-01 00:00:00 UTC (within the years 1678 to 2261 that the
  // instant can hold); a text is "yyyy-MM-dd HH:mm:ss" in UTC, with
  // "T" allowed in place of the space, optional milliseconds (".fff") and an optional trailing "Z".
  static std::optional<DateTime> From(const Json& cell);
  // "yyyy-MM-dd HH:mm:ss" in UTC, followed by ".fff" when the milliseconds are not zero (finer parts
  // are dropped).
  static std::string Text(DateTime value);
};

}  // namespace Zorbel::Data
