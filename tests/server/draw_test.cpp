// Ten million outcome draws land inside the 99 % confidence interval of the outcome table's design return.
#include <gtest/gtest.h>

#include <cmath>

#include "server/backend.h"
#include "server/game_functions.h"
#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

TEST(OutcomeDraw, TenMillionDrawsMatchTheDesignReturn) {
  const GameContent& content = *RealContent();
  // The server's generator with a fixed seed: an OS seed would make the 99 % interval fail one run in a
  // hundred. The server itself seeds it from the operating system (ThreadLocalRandomSource).
  Mt64RandomSource random(20261223);
  BackendOptions options;
  GameFunctions functions(content, random, options);
  constexpr int N = 10'000'000;
  double sum = 0;
  std::vector<int64_t> bonuses(4);
  for (int i = 0; i < N; ++i) {
    const SpinDraw draw = functions.Draw(0);
    sum += draw.ratio;
    ++bonuses[static_cast<std::size_t>(draw.bonusType)];
  }
  const double mean = sum / N;
  const double halfWidth = 2.5758 * std::sqrt(content.DesignRatioVariance() / N);
  EXPECT_NEAR(mean, content.DesignRatioMean(), halfWidth);
  // Each bonus type comes with its share of the weights (within a 99.9 % interval).
  std::vector<int64_t> weights(4);
  for (const auto& o : content.Outcomes()) weights[static_cast<std::size_t>(o.bonusType)] += o.weight;
  for (std::size_t b = 0; b < 4; ++b) {
    const double p = static_cast<double>(weights[b]) / static_cast<double>(content.TotalOutcomeWeight());
    EXPECT_NEAR(static_cast<double>(bonuses[b]) / N, p, 3.29 * std::sqrt(p * (1 - p) / N)) << "bonus " << b;
  }
}

TEST(OutcomeDraw, ABonusCheatDrawsOnlyThatBonusWithMiniGameValuesInRange) {
  const GameContent& content = *RealContent();
  Mt64RandomSource random(99);
  BackendOptions options;
  GameFunctions functions(content, random, options);
  for (int bonus = 1; bonus <= 3; ++bonus) {
    for (int i = 0; i < 500; ++i) {
      const SpinDraw draw = functions.Draw(bonus);
      ASSERT_EQ(draw.bonusType, bonus);
      if (bonus == 1) {
        EXPECT_GE(draw.miniRate, 30);
        EXPECT_LE(draw.miniRate, 100);
        EXPECT_GE(draw.miniRtp, 10);
        EXPECT_LE(draw.miniRtp, 40);
      }
    }
  }
}

}  // namespace
}  // namespace Zorbel::Server::Testing
