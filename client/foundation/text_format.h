#pragma once
// Composite text formatting in the patterns the game's texts use:
//
//   Format("value_{0:00}", 3)                          -> "value_03"
//   Format("{0:N0} coins", BigInteger::Parse("1234567"))  -> "1,234,567 coins"
//   Format("current time {0:MM/dd/yyyy HH:mm:ss}", now)  -> "current time 12/23/2026 17:04:05"
//   Format("{{literal}} {1} {0}", "a", 2)              -> "{literal} 2 a"
//
// A placeholder is {index[,alignment][:format]}; "{{" and "}}" stand for single braces. Numbers take
// the standard formats N (group separators, default 2 decimals), D (minimum digits, integers only) and
// F (fixed, default 2 decimals), each with an optional precision, or a custom format of '0' and '#'
// digit places with an optional '.' and ',' grouping, plus literal text before and after. Times take
// custom date formats (yyyy, yy, MMMM, MMM, MM, M, dddd, ddd, dd, d, HH, H, hh, h, mm, m, ss, s,
// f..fffffff, tt, quoted and \-escaped literals). Time points are shown in the device's local time;
// std::tm values are shown as they are. Durations print as [-][d.]hh:mm:ss[.fffffff]. Anything else
// prints its printed form. A malformed pattern, a missing argument or a format the value does not
// take fails with a ZbException naming the pattern. Separators are the invariant "," and ".".
#include <chrono>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/big_integer.h"
#include "foundation/printed_form.h"

namespace Zorbel::Base {

// One argument of Format: a view of the caller's value, valid for the duration of the call.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Floating, Boolean, Character, Text, Big, TimePoint, Calendar, Duration, Other };

  template <class T>
  FormatArg(const T& value) {  // NOLINT: built implicitly from each argument of Format
    if constexpr (std::is_same_v<T, bool>) {
      _kind = Kind::Boolean;
      _signed = value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, char>) {
      _kind = Kind::Character;
      _signed = value;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      _kind = Kind::Signed;
      _signed = value;
    } else if constexpr (std::is_integral_v<T>) {
      _kind = Kind::Unsigned;
      _unsigned = value;
    } else if constexpr (std::is_floating_point_v<T>) {
      _kind = Kind::Floating;
      _floating = static_cast<double>(value);
      _single = std::is_same_v<T, float>;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      _kind = Kind::Text;
      _text = std::string_view(value);
    } else if constexpr (std::is_same_v<T, BigInteger>) {
      _kind = Kind::Big;
      _pointer = &value;
    } else if constexpr (std::is_same_v<T, std::tm>) {
      _kind = Kind::Calendar;
      _pointer = &value;
    } else if constexpr (
        requires { typename T::clock; } &&
        requires { requires std::is_same_v<typename T::clock, std::chrono::system_clock>; }) {
      _kind = Kind::TimePoint;
      _timePoint = std::chrono::time_point_cast<std::chrono::system_clock::duration>(value);
    } else if constexpr (requires { std::chrono::duration_cast<std::chrono::nanoseconds>(value); }) {
      _kind = Kind::Duration;
      _duration = std::chrono::duration_cast<std::chrono::nanoseconds>(value);
    } else {
      _kind = Kind::Other;
      _pointer = &value;
      _print = [](const void* pointer) { return PrintedForm(*static_cast<const T*>(pointer)); };
    }
  }

  // The argument formatted with `format` (may be empty); fails with ZbException for a format this kind
  // of value does not take.
  std::string Render(std::string_view format) const;

 private:
  Kind _kind = Kind::Other;
  int64_t _signed = 0;
  uint64_t _unsigned = 0;
  double _floating = 0;
  bool _single = false;  // a float: printed with the digits a float holds, not those of its double
  std::string_view _text;
  const void* _pointer = nullptr;
  std::string (*_print)(const void*) = nullptr;
  std::chrono::system_clock::time_point _timePoint;
  std::chrono::nanoseconds _duration{0};
};

// Formats `pattern` with the arguments given as a span.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(pattern, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(pattern, list);
  }
}

// One value formatted with a single format, as in "{0:format}".
template <class T>
std::string FormatValue(const T& value, std::string_view format) {
  return FormatArg(value).Render(format);
}

}  // namespace Zorbel::Base
