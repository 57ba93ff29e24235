#pragma once
// Plays a stored result the way the slot screen plays it: the board string (with the padding) stacked onto
// the reels, then each outcome's matches (forming bombs inside them), explosions (clearing only digits and
// their own bomb, in the order the bombs formed), collections of bonus symbols and the refill. Everything the
// client would trip over, and every departure from the match rules of board_state.h, is a fault.

#include <cstdint>
#include <string>
#include <vector>

#include "cascade/board_state.h"
#include "cascade/payout_rules.h"
#include "cascade/stored_result.h"

namespace Zorbel::Content {

struct ReplayReport {
  std::vector<std::string> faults;
  int64_t ratio = 0;  // the payout ratio the matches pay
  int matches = 0;
  int bombsFormed = 0;
  int explosions = 0;
  int collected = 0;       // bonus symbols collected
  int placeholders = 0;    // bonus placeholders `V` on the board string
  int symbols = 0;         // symbols the board creates, padding included
  int specialSymbols = 0;  // bombs formed plus placeholders: what the special symbol pools must hold

  bool Ok() const { return faults.empty(); }
};

ReplayReport Replay(const StoredResult& result, const BoardShape& shape, const PayoutRules& rules);

}  // namespace Zorbel::Content
