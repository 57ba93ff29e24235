#pragma once
// The coin portions behind the mini game's picks, drawn once when the game starts, in pick order.
//
// The prize the player may win (playerReturns) is the level's pay-out times the backend's mini-game
// factor, cut to the backend's rate when the rate is below 100. A game below 100 starts with a losing
// pick of 0; then portions are drawn from the weighted table (column weight: cumulative weight, the last
// row holds the total; column percent: the share of the prize, rounded half to even) until one pick is
// left, and the last pick is the remainder, so the portions always sum to playerReturns. Below 100, in
// one game of three the first k portions (k in [2, count]) are reversed, so the losing pick is not
// always the first.
#include <vector>

#include "foundation/big_integer.h"

namespace Zorbel::Data {
class DataTable;
template <class T>
class DataField;
}  // namespace Zorbel::Data
namespace Zorbel::Platform {
class Random;
}

struct MiniGamePrize {
  // The prize shown as the maximum: pay-out × factor.
  Zorbel::Base::BigInteger PossibleReturns;
  // What the picks add up to: the maximum at a rate above 99, else its rate percent (towards zero).
  Zorbel::Base::BigInteger PlayerReturns;
};

class MiniGamePortions {
 public:
  static MiniGamePrize Prize(const Zorbel::Base::BigInteger& spinLvlPayOut, int miniRtp, int miniRatePercentage);

  // Fills `portions` (emptied first) with `maxChances` portions summing to `playerReturns`. The table's
  // selected row is moved to the rows read (the last row is selected first for the total weight).
  static void Draw(std::vector<Zorbel::Base::BigInteger>& portions, Zorbel::Data::DataTable& table,
                   Zorbel::Data::DataField<int>& weightage, Zorbel::Data::DataField<float>& portionPercent,
                   const Zorbel::Base::BigInteger& playerReturns, int miniRatePercentage, int maxChances,
                   Zorbel::Platform::Random& random);
};
