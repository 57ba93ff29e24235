#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Zorbel::Platform {

void FrameStats::Record(double seconds) {
  seconds = std::max(seconds, 0.0);
  // Whole microseconds first, so a time on a bucket's edge lands in that bucket.
  const double micros = std::round(std::min(seconds, BucketSeconds * Buckets) * 1e6);
  const auto bucket = std::min(static_cast<std::size_t>(micros) / BucketMicros, Buckets - 1);
  ++_counts[bucket];
  ++_frames;
  _worst = std::max(_worst, seconds);
}

double FrameStats::Quantile(double fraction) const {
  if (_frames == 0) return 0.0;
  // The rank of the frame asked for, counted from 1: the median of 4 frames is the 2nd.
  const auto rank = std::max<int64_t>(
      1, static_cast<int64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(_frames))));
  int64_t seen = 0;
  for (std::size_t bucket = 0; bucket < Buckets; ++bucket) {
    seen += _counts[bucket];
    if (seen >= rank) return bucket == Buckets - 1 ? _worst : static_cast<double>(bucket) * BucketSeconds;
  }
  return _worst;
}

std::string FrameStats::Summary() const {
  return fmt::format("frame time (CPU) over {} frames: median {:.2f} ms, 99th percentile {:.2f} ms, worst {:.2f} ms",
                     _frames, Median() * 1e3, Quantile(0.99) * 1e3, Worst() * 1e3);
}

}  // namespace Zorbel::Platform
