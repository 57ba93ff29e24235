#pragma once
// Where the backend reads the time: seconds since 1970 (UTC). Tests drive a manual clock.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace Zorbel::Server {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowSeconds() const = 0;
};

class SystemClock : public Clock {
 public:
  int64_t NowSeconds() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t now) : _now(now) {}
  int64_t NowSeconds() const override { return _now.load(); }
  void Set(int64_t now) { _now.store(now); }
  void Advance(int64_t seconds) { _now.fetch_add(seconds); }

 private:
  std::atomic<int64_t> _now;
};

}  // namespace Zorbel::Server
