#pragma once
// FrameStats: the distribution of the CPU time frames take, for a run's closing report. Each frame's
// time goes into a fixed histogram of 10 µs buckets up to 100 ms (longer frames share the last one),
// so recording never allocates and a run of any length costs the same memory; the worst frame is
// kept exactly. Quantiles answer the lower edge of their bucket (at most 10 µs under the truth), or the
// worst frame when they fall in the last bucket.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace Zorbel::Platform {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t BucketMicros = 10;
  static constexpr double BucketSeconds = BucketMicros * 1e-6;
  static constexpr std::size_t Buckets = 10000;

  void Record(double seconds);
  // Records the time from `started` to now.
  void RecordSince(Clock::time_point started) { Record(std::chrono::duration<double>(Clock::now() - started).count()); }

  int64_t Frames() const { return _frames; }
  // The time at or under which `fraction` (0..1) of the frames fall; 0 before any frame.
  double Quantile(double fraction) const;
  double Median() const { return Quantile(0.5); }
  double Worst() const { return _worst; }
  // One line: "frame time (CPU) over N frames: median X ms, 99th percentile Y ms, worst Z ms".
  std::string Summary() const;

 private:
  std::array<uint32_t, Buckets> _counts{};
  int64_t _frames = 0;
  double _worst = 0.0;
};

}  // namespace Zorbel::Platform
