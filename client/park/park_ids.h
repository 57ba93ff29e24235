#pragma once
// The park's identifiers and block states. A block id is decimal text from 1; an item id is a building
// type and level joined by "_" (level 0 is a locked type's placeholder); a highest-level key is
// "bld_type_highest_" followed by the type.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class BlockState : int32_t {
  LOCKED = 0,
  LOCKED_OCCUPIED = 1,
  UNLOCKED = 2,
  UNLOCKED_OCCUPIED = 3,
};

namespace ParkIds {

inline constexpr const char* HIGHEST_KEY_PREFIX = "bld_type_highest_";

// Everywhere in the park a block counts as locked when its state value is below 2.
inline bool IsLocked(BlockState state) { return static_cast<int32_t>(state) < 2; }
inline bool IsOccupied(BlockState state) {
  return state == BlockState::LOCKED_OCCUPIED || state == BlockState::UNLOCKED_OCCUPIED;
}

struct ItemParts {
  int32_t Type = 0;
  int32_t Level = 0;
};

// Fields 0 and 1 of the id split at "_", each a whole 32-bit number; nothing when they do not parse.
std::optional<ItemParts> Split(const std::string& itemId);
std::string ItemId(int32_t type, int32_t level);
// The next level of the same type (3_4 gives 3_5); nothing for an id that does not parse.
std::optional<std::string> NextLevel(const std::string& itemId);
std::string HighestKey(int32_t type);
// The type of a highest-level key (its fourth "_" field); nothing for another key.
std::optional<int32_t> TypeOfHighestKey(const std::string& key);
// Whole decimal text of a 32-bit integer as its number; nothing for any other text.
std::optional<int32_t> ParseWhole(std::string_view text);
// A block id as its number.
inline std::optional<int32_t> BlockNumber(const std::string& blockId) { return ParseWhole(blockId); }
// A fresh random GUID in its 36-character text form: the internal id of one building instance.
std::string NewInternalId();

}  // namespace ParkIds
