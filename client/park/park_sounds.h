#pragma once
// The park's sound effects, by clip name in the content's sound set; a missing clip plays nothing.
#include <string_view>

namespace ParkSounds {

inline constexpr std::string_view PICK_UP = "building_pick";
inline constexpr std::string_view DROP = "building_drop";
inline constexpr std::string_view UPGRADE = "building_merge";
inline constexpr std::string_view CONSTRUCTION = "building_buy";
inline constexpr std::string_view DELETE = "building_sell";
inline constexpr std::string_view BLOCK_UNLOCK = "block_unlock";
inline constexpr std::string_view TYPE_UNLOCK = "building_type_unlock";
inline constexpr std::string_view NEW_LEVEL = "building_new_level";
inline constexpr std::string_view REFUSED = "ui_error";

void Play(std::string_view clip);

}  // namespace ParkSounds
