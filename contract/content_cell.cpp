/*
 * Converts one JSON cell to a typed value, and typed values back to text, by switching on the kind
 * of JSON value the cell holds. Integer and real cells share templates, which pass text to
 * ParseNumber; that trims it and leaves the strict parse to ParseField. The list parsers call
 * ParseField directly, so " 5" is accepted as a number cell but refused as a list field. A cell or
 * list that does not convert gives nullopt, and the caller decides how to report it. No state is
 * kept between calls.
 */
#include "contract/content_cell.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace Zorbel::Contract {
namespace {

std::string_view Trimmed(std::string_view text) {
  // The cast is needed because std::isspace is undefined for negative values, which a plain char
  // can hold for bytes outside ASCII.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Parses the whole of `field` as a number of type N: no white space, no sign but a leading "-".
template <class N>
std::optional<N> ParseField(std::string_view field) {
  N value{};
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars stops at the first character it cannot use and still reports success, so "12abc"
  // would read as 12; comparing `end` with the end of the field refuses it. A number too large for
  // N comes back as an error.
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// Parses the whole of a text cell as a number of type N (surrounding white space and a leading "+"
// allowed).
template <class N>
std::optional<N> ParseNumber(std::string_view text) {
  text = Trimmed(text);
  // from_chars does not take a leading "+", so it is dropped here: " +7 " is trimmed to "+7" and
  // parsed as "7".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return ParseField<N>(text);
}

// An integer cell of type I: whole JSON numbers within range, booleans as 1 and 0, and integer text.
template <class I>
std::optional<I> IntegerFrom(const Json& cell) {
  using Limits = std::numeric_limits<I>;
  switch (cell.type()) {
    case Json::value_t::null:
      return I{};
    case Json::value_t::boolean:
      return static_cast<I>(cell.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer: {
      int64_t v = cell.get<int64_t>();
      // Compared in 64 bits before narrowing, so 2147483648 is refused for int32_t instead of
      // wrapping to a negative number.
      if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max())) return std::nullopt;
      return static_cast<I>(v);
    }
    // The JSON parser stores non-negative whole numbers as unsigned, so an ordinary 5 arrives here
    // and only the upper bound needs a test.
    case Json::value_t::number_unsigned: {
      uint64_t v = cell.get<uint64_t>();
      if (v > static_cast<uint64_t>(Limits::max())) return std::nullopt;
      return static_cast<I>(v);
    }
    case Json::value_t::number_float: {
      // Accepts 3.0 as 3 and refuses 3.5. The upper bound is the negated minimum because the
      // int64_t maximum has no exact double: it would round up to 2^63 and let that value reach a
      // cast that cannot hold it.
      double v = cell.get<double>();
      // The bounds are exact powers of two, so comparing against them in double is exact.
      if (!std::isfinite(v) || v != std::trunc(v) || v < static_cast<double>(Limits::min()) ||
          v >= -static_cast<double>(Limits::min())) {
        return std::nullopt;
      }
      return static_cast<I>(v);
    }
    case Json::value_t::string:
      return ParseNumber<I>(cell.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

// Reads exactly `count` digits starting at `pos`, or gives -1 when the text is too short or holds
// another character: "07" gives 7, "-7" gives -1. A real result is never negative, so callers only
// test the sign.
int DigitsAt(std::string_view text, size_t pos, size_t count) {
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<CellDateTime> ParseCellDateTime(std::string_view text) {
  using namespace std::chrono;
  text = Trimmed(text);
  // Dropped before the length tests below, which then see 19 or 23 characters with or without the
  // "Z".
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
  // yyyy-MM-dd HH:mm:ss
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  int y = DigitsAt(text, 0, 4), mo = DigitsAt(text, 5, 2), d = DigitsAt(text, 8, 2);
  int h = DigitsAt(text, 11, 2), mi = DigitsAt(text, 14, 2), s = DigitsAt(text, 17, 2);
  int ms = 0;
  if (text.size() != 19) {
    // A fraction has exactly three digits, so ".5" is refused rather than read as 5 milliseconds.
    if (text.size() != 23 || text[19] != '.') return std::nullopt;
    ms = DigitsAt(text, 20, 3);
  }
  if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0) {
    return std::nullopt;
  }
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Catches what the digit tests let through, such as month 13 or 30 February.
  if (!date.ok()) return std::nullopt;
  // A 64-bit count of nanoseconds around 1970 runs out during 1677 and 2262, so only the whole
  // years between are taken. This must stay ahead of the sum below, which could otherwise
  // overflow.
  if (date.year() < year{1678} || date.year() > year{2261}) return std::nullopt;
  return CellDateTime{sys_days{date}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms}};
}

}  // namespace

std::optional<int32_t> Cell<int32_t>::From(const Json& cell) { return IntegerFrom<int32_t>(cell); }
std::string Cell<int32_t>::Text(int32_t value) { return std::to_string(value); }

std::optional<int64_t> Cell<int64_t>::From(const Json& cell) { return IntegerFrom<int64_t>(cell); }
std::string Cell<int64_t>::Text(int64_t value) { return std::to_string(value); }

namespace {

// A number cell of type F: finite JSON numbers within F's range, booleans as 1 and 0, and number text.
template <class F>
std::optional<F> RealFrom(const Json& cell) {
  switch (cell.type()) {
    case Json::value_t::null:
      return F{0};
    case Json::value_t::boolean:
      return cell.get<bool>() ? F{1} : F{0};
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      // Any 64-bit integer lies within a float's range, so no bound is tested, but large ones are
      // rounded: 16777217 becomes 16777216 as a float.
      return static_cast<F>(cell.get<double>());
    case Json::value_t::number_float: {
      double v = cell.get<double>();
      // Tested while still a double, since narrowing a value beyond the target's range is
      // undefined; 1e39 is refused for float.
      if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<F>::max()) return std::nullopt;
      return static_cast<F>(v);
    }
    case Json::value_t::string: {
      auto value = ParseNumber<F>(cell.get_ref<const std::string&>());
      // from_chars also understands the texts "inf" and "nan", which are not valid cell values.
      if (value && !std::isfinite(*value)) return std::nullopt;
      return value;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<float> Cell<float>::From(const Json& cell) { return RealFrom<float>(cell); }
std::optional<double> Cell<double>::From(const Json& cell) { return RealFrom<double>(cell); }

std::string Cell<float>::Text(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the string is built from the two ends of what was
  // written.
  return std::string(buffer, result.ptr);
}

std::optional<bool> Cell<bool>::From(const Json& cell) {
  switch (cell.type()) {
    case Json::value_t::null:
      return false;
    case Json::value_t::boolean:
      return cell.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return cell.get<double>() != 0.0;
    case Json::value_t::string: {
      // A copy, because lower-casing changes the text and the cell is const.
      std::string text(Trimmed(cell.get_ref<const std::string&>()));
      std::transform(text.begin(), text.end(), text.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (text == "true") return true;
      if (text == "false") return false;
      if (auto number = ParseNumber<double>(text)) return *number != 0.0;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::string Cell<bool>::Text(bool value) { return value ? "True" : "False"; }

std::optional<std::string> Cell<std::string>::From(const Json& cell) {
  switch (cell.type()) {
    case Json::value_t::null:
      return std::string();
    case Json::value_t::string:
      return cell.get<std::string>();
    case Json::value_t::boolean:
      return Cell<bool>::Text(cell.get<bool>());
    case Json::value_t::number_integer:
      return std::to_string(cell.get<int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(cell.get<uint64_t>());
    case Json::value_t::number_float: {
      char buffer[32];
      // The shortest form drops a zero fraction: 500.0 gives "500", the same text as the integer
      // 500.
      auto result = std::to_chars(buffer, buffer + sizeof buffer, cell.get<double>());
      return std::string(buffer, result.ptr);
    }
    default:
      // Arrays and objects end here, so no kind of cell is left without a text; CellText depends
      // on that.
      return cell.dump();
  }
}

std::optional<CellDateTime> Cell<CellDateTime>::From(const Json& cell) {
  switch (cell.type()) {
    case Json::value_t::null:
      return CellDateTime{};
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // Going through the integer rules refuses a fraction of a millisecond, such as 1.5.
      if (auto ms = IntegerFrom<int64_t>(cell)) {
        // The instant counts finer than milliseconds, so its range is smaller than int64 milliseconds.
        using Limits = std::numeric_limits<CellDateTime::rep>;
        constexpr int64_t perMs =
            std::chrono::duration_cast<CellDateTime::duration>(std::chrono::milliseconds{1}).count();
        // Dividing the limits instead of multiplying the input keeps the test itself from
        // overflowing.
        if (*ms > Limits::max() / perMs || *ms < Limits::min() / perMs) return std::nullopt;
        return CellDateTime{std::chrono::milliseconds{*ms}};
      }
      return std::nullopt;
    case Json::value_t::string:
      return ParseCellDateTime(cell.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

std::string Cell<CellDateTime>::Text(CellDateTime instant) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the time of day non-negative before 1970: one
  // millisecond before the epoch gives 1969-12-31 23:59:59.999.
  sys_time<milliseconds> value = floor<milliseconds>(instant);
  sys_days dayStart = floor<days>(value);
  year_month_day date{dayStart};
  hh_mm_ss<milliseconds> time{value - dayStart};
  char buffer[48];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                             static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                             static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                             static_cast<int>(time.seconds().count()));
  std::string text(buffer, static_cast<size_t>(length));
  if (time.subseconds().count() != 0) {
    std::snprintf(buffer, sizeof buffer, ".%03d", static_cast<int>(time.subseconds().count()));
    text += buffer;
  }
  return text;
}

// The dereference needs Cell<std::string>::From to return a value in all its branches; a nullopt
// added there would break this.
std::string CellText(const Json& cell) { return *Cell<std::string>::From(cell); }

namespace {

// Splits at commas and reads every field whole with `read`; nullopt when any field fails.
template <class N, class Read>
std::optional<std::vector<N>> ParseList(std::string_view text, Read read) {
  std::vector<N> values;
  while (true) {
    size_t comma = text.find(',');
    // Without a comma, substr takes the rest of the text as the last field. "1,2," therefore ends
    // with an empty field, which makes the whole list fail, and an empty text gives nullopt rather
    // than an empty list.
    std::optional<N> value = read(text.substr(0, comma));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<std::vector<int64_t>> ParseIntList(std::string_view text) {
  return ParseList<int64_t>(text, ParseField<int64_t>);
}

std::optional<std::vector<float>> ParseFloatList(std::string_view text) {
  return ParseList<float>(text, [](std::string_view field) -> std::optional<float> {
    auto value = ParseField<float>(field);
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
  });
}

bool IsDecimalText(std::string_view text) {
  // all_of is true for an empty range, hence the separate test. Nothing is converted, so length is
  // no limit and leading zeros pass.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace Zorbel::Contract
