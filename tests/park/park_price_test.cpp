// The price rise: the client charges what the backend charges for the same series of purchases.
#include <gtest/gtest.h>

#include "park/park_price.h"
#include "server/game_content.h"

namespace {

TEST(ParkPrice, TheMultiplierIsTruncatedToWholeHundredths) {
  const std::vector<int64_t> expected = {1000, 1100, 1210, 1330, 1460};
  for (int count = 0; count < 5; ++count) {
    EXPECT_EQ(CalculatePriceWithTax(1000, 0.1f, count).ToInt64(), expected[count]) << count;
  }
  EXPECT_EQ(CalculatePriceWithTax(250, 0.15f, 1).ToInt64(), 287);
}

TEST(ParkPrice, SinglePrecisionGivesTheTwentyEighthPurchase) {
  // The 28th purchase is the one after 27: double precision would give 1310.
  EXPECT_EQ(CalculatePriceWithTax(100, 0.1f, 27).ToInt64(), 1311);
}

TEST(ParkPrice, ClientAndBackendAgreeOnLongSeriesAndClampTheMultiplier) {
  for (const float tax : {0.1f, 0.15f, 0.05f, 0.333f}) {
    for (const int64_t price : {int64_t{100}, int64_t{1000}, int64_t{250}, int64_t{51200}}) {
      for (int count = 0; count < 400; ++count) {
        ASSERT_EQ(CalculatePriceWithTax(price, tax, count).ToInt64(), Zorbel::Server::PriceWithTax(price, tax, count))
            << price << " " << tax << " " << count;
      }
    }
  }
  EXPECT_EQ(CalculatePriceWithTax(100, 0.1f, 1000).ToInt64(), int64_t{100} * 2147483647 / 100);
}

}  // namespace
