#pragma once
// The printed form of a value, as used in log and error messages: its own ToString() if it has one,
// text as it is, numbers in decimal, booleans as True/False, anything streamable as streamed, and the
// type's name for everything else.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Zorbel::Base {

// The readable (demangled) name of a type.
std::string TypeDisplayName(const std::type_info& type);

template <class T>
std::string PrintedForm(const T& value) {
  if constexpr (requires {
                  { value.ToString() } -> std::convertible_to<std::string>;
                }) {
    return value.ToString();
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_arithmetic_v<T>) {
    if constexpr (std::is_floating_point_v<T>) {
      // The shortest text that reads back as the same value (0.1234567, not a rounded 0.123457).
      char text[64];
      const auto result = std::to_chars(text, text + sizeof(text), value);
      return std::string(text, result.ptr);
    } else {
      return std::to_string(value);
    }
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<int64_t>(value));
  } else if constexpr (requires(std::ostream & out) { out << value; }) {
    std::ostringstream out;
    out << value;
    return out.str();
  } else {
    return TypeDisplayName(typeid(T));
  }
}

}  // namespace Zorbel::Base
