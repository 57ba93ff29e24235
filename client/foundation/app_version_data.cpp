/*
 * Reads dotted version texts into three numbers and compares them part by part. Parse splits the
 * text, converts the pieces one by one and stores the result only once all are readable;
 * NeedUpdate parses both texts and lets the first differing part decide.
 */
#include "foundation/app_version_data.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "platform/engine_log.h"

namespace Zorbel::Base {
namespace {

// Unlike std::isspace, this ignores the locale and accepts negative char values.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal 32-bit integer with an optional sign and surrounding white space.
bool ParseInt32(std::string_view text, int32_t& value) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  // One sign at most: from_chars reads a "-" itself, so a "+" is dropped first and any sign left after
  // it makes the piece unreadable.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters, as in "12a"; the error code covers numbers beyond
  // 32 bits.
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> SplitAtDots(const std::string& text) {
  // Starting with one piece keeps empty ones: "1..2" gives "1", "" and "2", and ParseInt32 then
  // refuses the middle.
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == '.') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  return pieces;
}

}  // namespace

bool AppVersionData::Parse(const std::string& version) {
  const std::vector<std::string> pieces = SplitAtDots(version);
  if (pieces.size() != VersionNumbers.size()) {
    Platform::Debug::LogError("invalid version string " + version);
    return false;
  }
  // Filled apart from the member, so a failure at a later piece leaves no half-written version.
  std::array<int32_t, 3> numbers{};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!ParseInt32(pieces[i], numbers[i])) {
      Platform::Debug::LogError("can not parse the version number " + pieces[i] + " inside " + version);
      return false;
    }
  }
  VersionNumbers = numbers;
  return true;
}

std::string AppVersionData::ToString() const {
  return std::to_string(VersionNumbers[0]) + "." + std::to_string(VersionNumbers[1]) + "." +
         std::to_string(VersionNumbers[2]);
}

bool AppVersionData::NeedUpdate(const std::string& currentVersion, const std::string& minVersion) {
  AppVersionData minimum, current;
  // The minimum is read first, so if it is unreadable the current version is not parsed or logged.
  if (!minimum.Parse(minVersion) || !current.Parse(currentVersion)) return false;
  // Parts compare as numbers, not text: 1.10.0 against a minimum of 1.9.5 is settled by 10 > 9,
  // and no update is needed.
  for (std::size_t i = 0; i < current.VersionNumbers.size(); ++i) {
    if (current.VersionNumbers[i] < minimum.VersionNumbers[i]) return true;
    if (current.VersionNumbers[i] > minimum.VersionNumbers[i]) return false;
  }
  return false;
}

}  // namespace Zorbel::Base
