/*
 * Loads the combo and symbol count multipliers from two content tables and turns a match into a
 * whole-number payout factor. Lookups go by exact count, so a count without a row gives no factor
 * rather than a neighbour's.
 */
#include "cascade/payout_rules.h"

#include "cascade/content_table.h"

namespace Zorbel::Content {

int64_t MatchFactor(float comboMultiplier, float symbolCountMultiplier) {
  // Each product is cut to a whole number before the two are multiplied, and the division cuts
  // again: 1.25 and 1.5 give 125 * 150 / 10000 = 1, not 1.875.
  const float combo = comboMultiplier * 100.0f;
  const float size = symbolCountMultiplier * 100.0f;
  return static_cast<int64_t>(combo) * static_cast<int64_t>(size) / 10000;
}

PayoutRules::PayoutRules(std::map<int, float> comboMultipliers, std::map<int, float> symbolCountMultipliers)
    : _combo(std::move(comboMultipliers)), _symbolCount(std::move(symbolCountMultipliers)) {}

PayoutRules PayoutRules::FromTables(const ContentTable& combo, const ContentTable& symbolCount) {
  std::map<int, float> comboRows;
  for (std::size_t row = 0; row < combo.RowCount(); ++row) {
    // emplace keeps the first row when a count appears twice.
    comboRows.emplace(combo.Int(row, "ComboCount[id]"), combo.Float(row, "ComboMultiplier"));
  }
  std::map<int, float> sizeRows;
  for (std::size_t row = 0; row < symbolCount.RowCount(); ++row) {
    sizeRows.emplace(symbolCount.Int(row, "SymbolCount[id]"), symbolCount.Float(row, "SymbolCountMultiplier"));
  }
  return PayoutRules(std::move(comboRows), std::move(sizeRows));
}

PayoutRules PayoutRules::FromContent(const std::filesystem::path& contentDir) {
  return FromTables(ContentTable::Load(contentDir / "data" / "combo_bonus.json"),
                    ContentTable::Load(contentDir / "data" / "symbol_count_bonus.json"));
}

std::optional<int64_t> PayoutRules::Factor(int comboCount, int symbolCount) const {
  const auto combo = _combo.find(comboCount);
  const auto size = _symbolCount.find(symbolCount);
  if (combo == _combo.end() || size == _symbolCount.end()) {
    return std::nullopt;
  }
  return MatchFactor(combo->second, size->second);
}

// Counts up from 1 to the first gap: rows 1, 2 and 4 give 2, and a table without row 1 gives 0.
int PayoutRules::MaxComboCount() const {
  int count = 0;
  while (_combo.contains(count + 1)) {
    ++count;
  }
  return count;
}

}  // namespace Zorbel::Content
