/*
 * Checks how a combo factor and a size factor become one whole payout factor, first through the
 * bare arithmetic, then through small hand-made tables, and last through the tables of the content
 * folder. Look-ups for which a table has no row must give no value rather than a default.
 */
#include <gtest/gtest.h>

#include "cascade/payout_rules.h"
#include "tests/tools/tools_test_support.h"

namespace Zorbel::Content {
namespace {

TEST(PayoutRules, FactorIsWholeAndTakenInFloats) {
  // Each factor counts in hundredths: 150 x 200 / 10000 is exactly 3.
  EXPECT_EQ(MatchFactor(1.5f, 2.0f), 3);
  EXPECT_EQ(MatchFactor(1.5f, 1.2f), 1) << "150 x 120 / 10000 truncates";
  EXPECT_EQ(MatchFactor(1.0f, 1.0f), 1);
  EXPECT_EQ(MatchFactor(1.05f, 100.0f), 104) << "1.05 x 100 is 104.99999 in 32-bit floats";
}

TEST(PayoutRules, UsesTheRowsOfComboAndSize) {
  // Each row pairs a count with its factor, so combo 2 with size 4 gives 1.5 x 2.0 = 3.
  const PayoutRules rules({{1, 1.0f}, {2, 1.5f}}, {{3, 1.0f}, {4, 2.0f}});
  EXPECT_EQ(rules.Factor(1, 3), 1);
  EXPECT_EQ(rules.Factor(2, 4), 3);
  EXPECT_EQ(rules.Factor(3, 3), std::nullopt) << "no combo row 3";
  EXPECT_EQ(rules.Factor(1, 5), std::nullopt) << "no size row 5";
  EXPECT_EQ(rules.MaxComboCount(), 2);
}

TEST(PayoutRules, ReadsTheGameTables) {
  const auto rules = PayoutRules::FromContent(Testing::ContentDir());
  EXPECT_GE(rules.MaxComboCount(), 30);
  EXPECT_EQ(rules.Factor(1, 3), 1);
}

}  // namespace
}  // namespace Zorbel::Content
