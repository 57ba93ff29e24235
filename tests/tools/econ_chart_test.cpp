// The economy chart: round tick steps and short tick texts, day ticks along the axis, and the band of
// the spread across players.
#include <gtest/gtest.h>

#include <string>

#include "tools/econ/svg_chart.h"

namespace {

using namespace Zorbel::Econ;

// The expected steps are the range divided by the tick limit, rounded up to the next 1, 2 or 5
// times a power of ten: 939,700 / 5 is 187,940 and gives 200,000, while 1 / 5 already is 0.2. A
// range of 0 must still give a positive step, 1.
TEST(EconChart, TicksFallOnRoundValuesWithShortTexts) {
  const struct {
    double range;
    int maxTicks;
    double step;
  } steps[] = {{939'700, 5, 200'000}, {68'000, 5, 20'000}, {13, 5, 5},   {54, 5, 20},
               {1, 5, 0.2},           {30, 10, 5},         {4, 10, 0.5}, {0, 5, 1}};
  for (const auto& c : steps) EXPECT_DOUBLE_EQ(NiceStep(c.range, c.maxTicks), c.step) << c.range;
  const struct {
    double value;
    const char* text;
  } texts[] = {{0, "0"},          {250, "250"},         {2'500, "2.5k"}, {20'000, "20k"},
               {1'000'000, "1M"}, {1'250'000, "1.25M"}, {0.25, "0.25"}};
  for (const auto& c : texts) EXPECT_EQ(TickText(c.value), c.text) << c.value;
}

TEST(EconChart, PanelsHaveDayTicksAlongTheAxisAndABandForTheSpread) {
  Series coins{"coins", {}, {}, {}};
  for (int day = 1; day <= 30; ++day) {
    coins.values.push_back(day * 1000.0);
    coins.low.push_back(day * 500.0);
    // On day 30 the high is 60,000 but the value only 30,000, so a 60k label can come only from
    // scaling to the band.
    coins.high.push_back(day * 2000.0);
  }
  const std::string svg = LineChartSvg("test", {coins});
  for (const char* day : {">1<", ">5<", ">10<", ">25<", ">30<"}) EXPECT_NE(svg.find(day), std::string::npos) << day;
  // The angle brackets match a whole label, so "25" cannot be mistaken for day 2.
  EXPECT_EQ(svg.find(">2<"), std::string::npos);
  EXPECT_NE(svg.find("<polygon"), std::string::npos) << "the spread band";
  EXPECT_NE(svg.find(">60k<"), std::string::npos) << "the axis reaches the top of the band";
  EXPECT_EQ(svg.find(".0k"), std::string::npos);
}

}  // namespace
