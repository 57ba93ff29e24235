/*
 * Turns a pattern and its arguments into text. FormatArgs walks the pattern and passes each
 * placeholder's format to FormatArg::Render, which picks a formatter by the argument's kind.
 * Formatted numbers are split into Digits and put together by Layout; calendar times and durations
 * have their own formatters. Integers travel as decimal text, so 64-bit and big values never lose
 * digits in a double. Input that is refused throws through Fail, so a caller gets the whole text
 * or none of it.
 */
#include "foundation/text_format.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "foundation/zb_exception.h"

namespace Zorbel::Base {
namespace {

// Indexed by tm_mon, which counts from 0 for January.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Starts with Sunday because tm_wday counts from 0 for Sunday.
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

[[noreturn]] void Fail(const std::string& message) { throw ZbException(message); }

std::string Unsupported(std::string_view format, std::string_view what) {
  return "The format \"" + std::string(format) + "\" cannot be applied to " + std::string(what) + ".";
}

// Inserts "," between groups of three digits of an unsigned digit string.
std::string Grouped(const std::string& digits) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the 2
    // (six left) and one before the 5 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

// A number split into sign, integer digits and fraction digits, ready for layout.
struct Digits {
  bool negative = false;
  std::string integer;   // no leading zeros ("0" is kept as "0")
  std::string fraction;  // exactly as many digits as were asked for
};

// Lays out digits: at least `minInteger` integer digits (zero padded), optional grouping.
std::string Layout(Digits digits, int minInteger, bool group) {
  // With no required integer digit a lone zero is dropped, so "#.##" shows 0.5 as ".5".
  if (digits.integer == "0" && minInteger == 0) digits.integer.clear();
  while (static_cast<int>(digits.integer.size()) < minInteger) digits.integer.insert(0, "0");
  // Grouping comes after the padding, so padded zeros are grouped too: "0,000" shows 12 as
  // "0,012".
  std::string text = group ? Grouped(digits.integer) : digits.integer;
  if (!digits.fraction.empty()) text += "." + digits.fraction;
  // A value that rounds to zero loses its sign: -0.4 under "N0" is "0", not "-0".
  if (digits.negative && text.find_first_not_of("0.,") != std::string::npos) text.insert(0, "-");
  return text;
}

// The value of an argument as a number.
struct Number {
  bool isInteger = true;
  std::string integerText;  // decimal text with optional "-" when isInteger
  double floating = 0;
};

Digits ToDigits(const Number& number, int decimals) {
  Digits digits;
  if (number.isInteger) {
    digits.negative = !number.integerText.empty() && number.integerText[0] == '-';
    digits.integer = digits.negative ? number.integerText.substr(1) : number.integerText;
    // An integer has no fraction of its own, so the places asked for are zeros: 5 under "N2" is
    // "5.00".
    digits.fraction.assign(static_cast<std::size_t>(decimals), '0');
    return digits;
  }
  // Whole numbers round halves away from zero, as players expect ("N0" of 2.5 is 3).
  const double magnitude = decimals == 0 ? std::round(std::fabs(number.floating)) : std::fabs(number.floating);
  // With decimals, fmt rounds the exact binary value: 1.005 at two places gives "1.00", because
  // the nearest double lies just below it.
  std::string text = fmt::format("{:.{}f}", magnitude, decimals);
  // Read from the original value, since the magnitude has already lost its sign.
  digits.negative = std::signbit(number.floating);
  const std::size_t dot = text.find('.');
  digits.integer = text.substr(0, dot);
  if (dot != std::string::npos) digits.fraction = text.substr(dot + 1);
  return digits;
}

// Removes trailing fraction zeros beyond `minDecimals`.
void TrimFraction(Digits& digits, int minDecimals) {
  // For "0.0#" one decimal is kept: "50" becomes "5", and "00" becomes "0".
  while (static_cast<int>(digits.fraction.size()) > minDecimals && digits.fraction.back() == '0')
    digits.fraction.pop_back();
}

std::string FormatNumber(const Number& number, std::string_view format) {
  if (format.empty()) {
    // fmt writes the shortest digits that read back as the same double, and may use an exponent
    // for very large or small values.
    return number.isInteger ? number.integerText : fmt::format("{}", number.floating);
  }
  // Clearing this bit turns a lower-case ASCII letter into upper case, so "n2" works like "N2".
  const char letter = static_cast<char>(format[0] & ~0x20);
  const std::string_view precisionText = format.substr(1);
  const bool standard = (letter == 'N' || letter == 'D' || letter == 'F') && precisionText.size() <= 2 &&
                        precisionText.find_first_not_of("0123456789") == std::string_view::npos;
  if (standard) {
    // -1 marks a missing precision, which differs from an explicit 0: "N" gives two decimals, "N0"
    // none.
    const int precision = precisionText.empty() ? -1 : std::atoi(std::string(precisionText).c_str());
    if (letter == 'D') {
      if (!number.isInteger) Fail(Unsupported(format, "a number with decimals"));
      // The width counts digits without the sign: "D5" of -42 is "-00042". At least one digit is
      // required, so zero still prints "0".
      return Layout(ToDigits(number, 0), std::max(precision, 1), false);
    }
    return Layout(ToDigits(number, precision < 0 ? 2 : precision), 1, letter == 'N');
  }

  // Custom format: literal prefix, digit places, literal suffix.
  std::string prefix, suffix;
  int minInteger = 0, minDecimals = 0, maxDecimals = 0;
  bool group = false, inFraction = false, seenDigit = false, seenZero = false, afterDigits = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    std::string literal;
    if (c == '0' || c == '#') {
      // All digit places must form one block, because literal text is kept just as a prefix and a
      // suffix.
      if (afterDigits) Fail(Unsupported(format, "numbers (literal text between digit places)"));
      seenDigit = true;
      if (inFraction) {
        ++maxDecimals;
        // A '0' also makes the '#' places before it required, so "0.#0" keeps two decimals.
        if (c == '0') minDecimals = maxDecimals;
      } else if (c == '0' || seenZero) {
        // From the first '0' on, a '#' counts as a required place as well: "0##" shows 7 as "007",
        // while "#00" shows it as "07".
        seenZero = true;
        ++minInteger;
      }
      continue;
    }
    // The point counts as part of the digit block, so text after it goes to the suffix. A second
    // point is treated as literal text.
    if (c == '.' && !inFraction && !afterDigits) {
      inFraction = true;
      seenDigit = true;
      continue;
    }
    // One comma after an integer place groups the whole number, wherever it stands; a comma before
    // the first place is literal text.
    if (c == ',' && seenDigit && !inFraction && !afterDigits) {
      group = true;
      continue;
    }
    // A backslash at the very end has nothing to escape and is kept as a literal.
    if (c == '\\' && i + 1 < format.size()) {
      literal = format[++i];
    } else if (c == '\'' || c == '"') {
      const std::size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) Fail("The format \"" + std::string(format) + "\" has an unclosed quote.");
      literal = format.substr(i + 1, close - i - 1);
      i = close;
    } else {
      literal = c;
    }
    if (seenDigit) {
      afterDigits = true;
      suffix += literal;
    } else {
      prefix += literal;
    }
  }
  // Without a digit place the value itself is not shown, just the literal text.
  if (!seenDigit) return prefix;
  Digits digits = ToDigits(number, maxDecimals);
  TrimFraction(digits, minDecimals);
  std::string body = Layout(digits, minInteger, group);
  // The sign moves in front of the prefix: "$0.00" of -5 gives "-$5.00", not "$-5.00".
  const bool negative = !body.empty() && body[0] == '-';
  if (negative) body.erase(0, 1);
  return (negative ? "-" : "") + prefix + body + suffix;
}

// Length of the run of `c` starting at `i`.
std::size_t RunLength(std::string_view format, std::size_t i) {
  std::size_t end = i;
  while (end < format.size() && format[end] == format[i]) ++end;
  return end - i;
}

std::string Padded(long value, std::size_t width) { return fmt::format("{:0{}}", value, width); }

std::string FormatCalendar(const std::tm& time, long nanoseconds, std::string_view format) {
  if (format.empty()) format = "MM/dd/yyyy HH:mm:ss";
  // Refused even for a letter that is a valid field inside a longer format.
  if (format.size() == 1) Fail(Unsupported(format, "a time (standard date formats are not offered)"));
  std::string text;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    const std::size_t run = RunLength(format, i);
    switch (c) {
      case 'y': {
        const long year = time.tm_year + 1900L;
        // The year 2005 gives "5" for "y", "05" for "yy" and "2005" for "yyyy".
        text += run <= 2 ? Padded(year % 100, run) : Padded(year, run);
        break;
      }
      case 'M':
        text += run >= 4   ? kMonthNames[time.tm_mon]
                : run == 3 ? std::string(kMonthNames[time.tm_mon]).substr(0, 3)
                           : Padded(time.tm_mon + 1, run);
        break;
      case 'd':
        text += run >= 4   ? kDayNames[time.tm_wday]
                : run == 3 ? std::string(kDayNames[time.tm_wday]).substr(0, 3)
                           : Padded(time.tm_mday, run);
        break;
      case 'H':
        text += Padded(time.tm_hour, std::min<std::size_t>(run, 2));
        break;
      case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        text += Padded(time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12, std::min<std::size_t>(run, 2));
        break;
      case 'm':
        text += Padded(time.tm_min, std::min<std::size_t>(run, 2));
        break;
      case 's':
        text += Padded(time.tm_sec, std::min<std::size_t>(run, 2));
        break;
      case 'f': {
        if (run > 7) Fail(Unsupported(format, "a time (at most seven fraction digits)"));
        // Seven digits are built first and then cut, not rounded: 123456789 ns becomes "1234567",
        // and "fff" shows "123".
        text += Padded(nanoseconds / 100, 7).substr(0, run);
        break;
      }
      case 't':
        text += std::string(time.tm_hour < 12 ? "AM" : "PM").substr(0, std::min<std::size_t>(run, 2));
        break;
      case '\\':
        if (i + 1 < format.size()) text += format[i + 1];
        // Steps over the escaped pair, and skips the run step below, which would treat several
        // backslashes as one field.
        i += 2;
        continue;
      case '\'':
      case '"': {
        const std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos) Fail("The format \"" + std::string(format) + "\" has an unclosed quote.");
        text += format.substr(i + 1, close - i - 1);
        i = close + 1;
        continue;
      }
      default:
        text.append(run, c);
        break;
    }
    i += run;
  }
  return text;
}

std::string FormatDuration(std::chrono::nanoseconds duration, std::string_view format) {
  if (!format.empty() && format != "c") Fail(Unsupported(format, "a duration"));
  using namespace std::chrono;
  // The sign is taken off first so that each part below is non-negative. For example, 90061.5
  // seconds splits into 1 day, 1 hour, 1 minute and 1.5 seconds and prints "1.01:01:01.5000000".
  const bool negative = duration.count() < 0;
  const auto magnitude = negative ? -duration : duration;
  const auto day = duration_cast<days>(magnitude);
  const auto hour = duration_cast<hours>(magnitude - day);
  const auto minute = duration_cast<minutes>(magnitude - day - hour);
  const auto second = duration_cast<seconds>(magnitude - day - hour - minute);
  // Counts units of 100 ns, seven digits to the second; anything smaller is cut off.
  const auto ticks = (magnitude - day - hour - minute - second).count() / 100;
  std::string text = negative ? "-" : "";
  if (day.count() > 0) text += fmt::format("{}.", day.count());
  text += fmt::format("{:02}:{:02}:{:02}", hour.count(), minute.count(), second.count());
  if (ticks > 0) text += fmt::format(".{:07}", ticks);
  return text;
}

}  // namespace

std::string FormatArg::Render(std::string_view format) const {
  switch (_kind) {
    case Kind::Signed:
      return FormatNumber(Number{true, std::to_string(_signed), 0}, format);
    case Kind::Unsigned:
      return FormatNumber(Number{true, std::to_string(_unsigned), 0}, format);
    case Kind::Floating:
      // NaN and infinity have no digits to lay out, so they are handled before FormatNumber.
      if (!std::isfinite(_floating)) {
        if (!format.empty()) Fail(Unsupported(format, "NaN or infinity"));
        return std::isnan(_floating) ? "NaN" : (_floating < 0 ? "-Infinity" : "Infinity");
      }
      // 2.3f is shown as 2.3, not as the 2.299999952316284 of the double it widens to.
      if (_single && format.empty()) return fmt::format("{}", static_cast<float>(_floating));
      return FormatNumber(Number{false, {}, _floating}, format);
    case Kind::Big:
      return FormatNumber(Number{true, static_cast<const BigInteger*>(_pointer)->ToString(), 0}, format);
    case Kind::Boolean:
      if (!format.empty()) Fail(Unsupported(format, "a boolean"));
      return _signed ? "True" : "False";
    case Kind::Character:
      if (!format.empty()) Fail(Unsupported(format, "a character"));
      return std::string(1, static_cast<char>(_signed));
    case Kind::Text:
      if (!format.empty()) Fail(Unsupported(format, "text"));
      return std::string(_text);
    case Kind::Calendar:
      return FormatCalendar(*static_cast<const std::tm*>(_pointer), 0, format);
    case Kind::TimePoint: {
      // Rounding down, not toward zero, keeps the fraction non-negative before 1970: -0.25 s
      // becomes second -1 plus 0.75 s.
      const std::time_t seconds =
          std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(_timePoint));
      std::tm local{};
      // Fills the caller's struct, unlike localtime, which returns shared storage.
      localtime_r(&seconds, &local);
      const auto fraction = _timePoint - std::chrono::floor<std::chrono::seconds>(_timePoint);
      return FormatCalendar(
          local, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(fraction).count()), format);
    }
    case Kind::Duration:
      return FormatDuration(_duration, format);
    case Kind::Other:
      if (!format.empty()) Fail(Unsupported(format, "this value"));
      // The constructor stored a function that still knows the type behind the untyped pointer.
      return _print(_pointer);
  }
  return {};
}

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
  // Always throws, so the code after a call can rely on the condition it checked.
  const auto malformed = [&] { Fail("The pattern \"" + std::string(pattern) + "\" is not a correct format."); };
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        text += '}';
        ++i;
        continue;
      }
      malformed();
    }
    if (c != '{') {
      text += c;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      text += '{';
      ++i;
      continue;
    }
    // The first '}' ends the placeholder, even inside quotes, so a format cannot contain one.
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) malformed();
    const std::string_view item = pattern.substr(i + 1, close - i - 1);
    // Splits at the first colon; later ones stay in the format, as in "HH:mm:ss".
    const std::size_t colon = item.find(':');
    const std::string_view head = item.substr(0, colon);
    const std::string_view format = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    // Searched in the part before the colon, so the comma of "{0:#,##0}" is not taken for an
    // alignment.
    const std::size_t comma = head.find(',');
    const std::string indexText(head.substr(0, comma));
    // Spaces may follow the index but not lead it: "{0 ,5}" is accepted, "{ 0}" is not.
    if (indexText.empty() || indexText.find_first_not_of("0123456789 ") != std::string::npos || indexText[0] == ' ') {
      malformed();
    }
    // Stops at a trailing space; a number too large for the type becomes its maximum and fails the
    // range check below.
    const std::size_t index = std::strtoul(indexText.c_str(), nullptr, 10);
    if (index >= args.size()) {
      Fail("The pattern \"" + std::string(pattern) + "\" asks for argument " + std::to_string(index) + " but " +
           std::to_string(args.size()) + " were given.");
    }
    long alignment = 0;
    if (comma != std::string_view::npos) {
      const std::string alignmentText(head.substr(comma + 1));
      char* end = nullptr;
      alignment = std::strtol(alignmentText.c_str(), &end, 10);
      // Just spaces may follow the alignment number.
      if (alignmentText.empty() || std::string_view(end).find_first_not_of(' ') != std::string_view::npos) malformed();
    }
    std::string value = args[index].Render(format);
    const std::size_t width = static_cast<std::size_t>(std::labs(alignment));
    // The alignment is a minimum width in bytes, and longer text is never cut. For 42, "{0,5}"
    // puts three spaces before it and "{0,-5}" three after.
    if (value.size() < width) {
      const std::string padding(width - value.size(), ' ');
      value = alignment > 0 ? padding + value : value + padding;
    }
    text += value;
    // The loop's own increment then steps past the closing brace.
    i = close;
  }
  return text;
}

}  // namespace Zorbel::Base
