#pragma once
// Unix time in milliseconds.
#include <chrono>
#include <cstdint>

namespace Zorbel::Base {

// An instant. The clock counts from 1970-01-01 00:00:00 UTC; shown in local time when formatted.
using DateTime = std::chrono::system_clock::time_point;

class ZbDateTime {
 public:
  // 1970-01-01 00:00:00 UTC.
  static constexpr DateTime UnixEpoch{};

  // Milliseconds since UnixEpoch now.
  static int64_t EpochNow();

  // Milliseconds from UnixEpoch to `dateTime`, truncated towards zero. (Milliseconds, not seconds.)
  static int64_t GetEpochTime(DateTime dateTime);
};

}  // namespace Zorbel::Base
