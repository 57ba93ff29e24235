// The frame time distribution a run reports with --stats.
#include <gtest/gtest.h>

#include "platform/frame_stats.h"

namespace core_test {
namespace {

using Zorbel::Platform::FrameStats;

TEST(FrameStats, ReportsMedianNinetyNinthPercentileAndWorstFrame) {
  FrameStats stats;
  EXPECT_EQ(stats.Median(), 0.0);
  // 98 quick frames of 1 ms, one of 5 ms, one of 40 ms.
  for (int i = 0; i < 98; ++i) stats.Record(0.001);
  stats.Record(0.005);
  stats.Record(0.040);
  EXPECT_EQ(stats.Frames(), 100);
  EXPECT_NEAR(stats.Median(), 0.001, FrameStats::BucketSeconds);
  EXPECT_NEAR(stats.Quantile(0.99), 0.005, FrameStats::BucketSeconds);
  EXPECT_DOUBLE_EQ(stats.Worst(), 0.040);
  EXPECT_EQ(stats.Summary(),
            "frame time (CPU) over 100 frames: median 1.00 ms, 99th percentile 5.00 ms, worst 40.00 ms");
}

TEST(FrameStats, FramesPastTheHistogramKeepTheirExactWorstTime) {
  FrameStats stats;
  stats.Record(2.5);   // a stall far past the last bucket
  stats.Record(-1.0);  // a clock that went back counts as an instant frame
  EXPECT_DOUBLE_EQ(stats.Worst(), 2.5);
  EXPECT_DOUBLE_EQ(stats.Quantile(1.0), 2.5);
  EXPECT_LE(stats.Median(), FrameStats::BucketSeconds);
}

}  // namespace
}  // namespace core_test
