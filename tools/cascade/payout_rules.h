#pragma once
// The coin rule of a match: the whole-number factor of its combo and size multipliers, as the slot
// screen computes it, and the payout ratio of a spin as the sum of its matches' factors.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

namespace Zorbel::Contract {
class ContentTable;
}  // namespace Zorbel::Contract

namespace Zorbel::Content {

using Contract::ContentTable;

// trunc(trunc(combo x 100) x trunc(size x 100) / 10000), the products taken in 32-bit floats.
int64_t MatchFactor(float comboMultiplier, float symbolCountMultiplier);

class PayoutRules {
 public:
  PayoutRules(std::map<int, float> comboMultipliers, std::map<int, float> symbolCountMultipliers);
  // From "combo_bonus.json" and "symbol_count_bonus.json".
  static PayoutRules FromTables(const ContentTable& combo, const ContentTable& symbolCount);
  static PayoutRules FromContent(const std::filesystem::path& contentDir);

  // The factor of the comboCount-th match of a spin with symbolCount symbols; nullopt when a table has no
  // row for it (the client would then pay with the table's last row).
  std::optional<int64_t> Factor(int comboCount, int symbolCount) const;

  int MaxComboCount() const;

 private:
  std::map<int, float> _combo;
  std::map<int, float> _symbolCount;
};

}  // namespace Zorbel::Content
