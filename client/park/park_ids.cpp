/*
 * Converts block ids, item ids and highest-level keys between text and numbers, and makes instance
 * ids. All parsing goes through ParseWhole, and bad text comes back as an empty optional, not an
 * exception, so callers must test the result.
 */
#include "park/park_ids.h"

#include <charconv>
#include <cstdio>
#include <random>

namespace ParkIds {

std::optional<int32_t> ParseWhole(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the end test rejects "12a"; a value
  // beyond 32 bits sets the error. "-3" is accepted, "+3" and " 3" are not.
  if (text.empty() || error != std::errc() || last != end) return std::nullopt;
  return value;
}

std::optional<ItemParts> Split(const std::string& itemId) {
  const auto first = itemId.find('_');
  if (first == std::string::npos) return std::nullopt;
  const std::string_view rest = std::string_view(itemId).substr(first + 1);
  const auto type = ParseWhole(std::string_view(itemId).substr(0, first));
  // Anything after a second "_" is ignored: "3_4_9" gives type 3 and level 4.
  const auto level = ParseWhole(rest.substr(0, rest.find('_')));
  if (!type || !level) return std::nullopt;
  return ItemParts{*type, *level};
}

std::string ItemId(int32_t type, int32_t level) { return std::to_string(type) + "_" + std::to_string(level); }

std::optional<std::string> NextLevel(const std::string& itemId) {
  const auto parts = Split(itemId);
  if (!parts) return std::nullopt;
  // This is arithmetic only; whether the level exists is for the catalogue lookup to tell.
  return ItemId(parts->Type, parts->Level + 1);
}

std::string HighestKey(int32_t type) { return HIGHEST_KEY_PREFIX + std::to_string(type); }

std::optional<int32_t> TypeOfHighestKey(const std::string& key) {
  const std::string prefix = HIGHEST_KEY_PREFIX;
  if (key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return ParseWhole(std::string_view(key).substr(prefix.size()));
}

std::string NewInternalId() {
  static std::mt19937_64 generator{std::random_device{}()};
  const uint64_t high = generator(), low = generator();
  char text[37];
  // The literal 4 marks a random (version 4) GUID, and the 0x3fff mask with 0x8000 fixes the
  // variant bits, so the fourth group starts with 8, 9, a or b. The 36 characters and the
  // terminator fill the buffer exactly.
  std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0x0fff),
                static_cast<unsigned>(((low >> 48) & 0x3fff) | 0x8000),
                static_cast<unsigned long long>(low & 0xffffffffffffULL));
  return text;
}

}  // namespace ParkIds
