#pragma once
#include <cstdint>

namespace Zorbel::Data {

// Marks whether a table holds player data or game data. Together with a table's ExistOnline flag it
// documents where the data lives; no operation reads it.
enum class DataScope : int32_t {
  PLAYER = 0,
  GAME = 1,
};

}  // namespace Zorbel::Data
