/*
 * Works out the prize and splits it into portions by weighted table rows, with the last portion
 * taking the remainder so that the sum is exact.
 */
#include "slot/mini_game_portions.h"

#include <algorithm>
#include <cmath>

#include "data/data_field.h"
#include "data/data_table.h"
#include "platform/random.h"

using Zorbel::Base::BigInteger;

MiniGamePrize MiniGamePortions::Prize(const BigInteger& spinLvlPayOut, int miniRtp, int miniRatePercentage) {
  MiniGamePrize prize;
  prize.PossibleReturns = spinLvlPayOut * BigInteger(miniRtp);
  // Rates above 99 pay the full maximum, so even 120 cannot exceed it; a maximum of 5000 at rate
  // 50 pays 2500.
  prize.PlayerReturns = miniRatePercentage > 99
                            ? prize.PossibleReturns
                            : prize.PossibleReturns * BigInteger(miniRatePercentage) / BigInteger(100);
  return prize;
}

void MiniGamePortions::Draw(std::vector<BigInteger>& portions, Zorbel::Data::DataTable& table,
                            Zorbel::Data::DataField<int>& weightage, Zorbel::Data::DataField<float>& portionPercent,
                            const BigInteger& playerReturns, int miniRatePercentage, int maxChances,
                            Zorbel::Platform::Random& random) {
  portions.clear();
  const int rows = table.NoOfRows();
  table.SetRow(rows - 1);
  // The weights are running totals, so the last row holds the whole.
  const int totalWeight = weightage.Value();
  const bool losing = miniRatePercentage <= 99;
  if (losing) portions.emplace_back(0);
  while (static_cast<int>(portions.size()) < maxChances - 1) {
    const int r = random.Range(0, totalWeight);
    int row = 0;
    // Stops at the first row whose running total reaches r: with 10, 40, 100 and r = 35 that is
    // row 1.
    for (table.SetRow(row); weightage.Value() < r && row < rows - 1; table.SetRow(++row)) {
    }
    const auto percent = static_cast<long>(std::nearbyint(portionPercent.Value()));  // halves to even
    portions.push_back(playerReturns * BigInteger(percent) / BigInteger(100));
  }
  BigInteger sum;
  for (const BigInteger& portion : portions) sum += portion;
  // A prize of 999 with portions 0 and 329 leaves 670.
  portions.push_back(playerReturns - sum);
  if (losing && random.Range(0, 3) == 0) {
    // Moves the leading zero to place k: with k = 2, 0, 329, 670 becomes 329, 0, 670.
    const int k = random.Range(2, static_cast<int>(portions.size()) + 1);
    std::reverse(portions.begin(), portions.begin() + k);
  }
}
