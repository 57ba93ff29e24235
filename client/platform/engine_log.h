#pragma once
// The engine's log: plain messages, warnings and errors. Messages go to stdout, warnings and errors
// to stderr. Tests capture what is logged, with its level, through a scoped LogCapture.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

enum class LogLevel : int32_t { Log = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// The engine log's entry points. Safe to call from any thread.
class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogLevel level, std::string_view message);
};

// Records every message logged while it exists (from any thread). While at least one capture that
// does not echo is alive, nothing is printed, so expected errors do not clutter test output.
// Captures nest: every live capture sees every message.
class LogCapture {
 public:
  enum class Echo { Off, On };
  explicit LogCapture(Echo echo = Echo::Off);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // A copy of what was captured so far, in order.
  std::vector<LogEntry> Entries() const;
  // Captured messages of one level, in order.
  std::vector<std::string> Messages(LogLevel level) const;
  // Whether a message of this level equals `message` exactly.
  bool Has(LogLevel level, std::string_view message) const;
  // Whether a message of this level contains `text`.
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  friend class Debug;
  void Record(LogLevel level, std::string_view message);

  Echo _echo;
  mutable std::mutex _mutex;
  std::vector<LogEntry> _entries;
};

}  // namespace Zorbel::Platform
