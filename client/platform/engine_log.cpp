/*
 * Sends each log message to the live captures and then, unless one of them mutes it, to stdout or
 * stderr. Captures register themselves in a shared list on construction and leave it on
 * destruction. Two locks are involved: the list's, held for a whole Write, and each capture's own,
 * taken inside it, so the order is always list first.
 */
#include "platform/engine_log.h"

#include <algorithm>
#include <cstdio>

namespace Zorbel::Platform {
namespace {

struct LogSinks {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
};

// Created on first use, so logging also works from other static initialisers.
LogSinks& Sinks() {
  static LogSinks sinks;
  return sinks;
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogLevel::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, std::string_view message) {
  LogSinks& sinks = Sinks();
  std::lock_guard lock(sinks.mutex);
  bool echo = true;
  // Every capture records before the echo is decided, so a muting one does not keep the message
  // from the rest.
  for (LogCapture* capture : sinks.captures) {
    capture->Record(level, message);
    if (capture->_echo == LogCapture::Echo::Off) echo = false;
  }
  if (!echo) return;
  // A string_view need not end in a null character, so the length is passed as the print
  // precision.
  const int length = static_cast<int>(message.size());
  switch (level) {
    case LogLevel::Log:
      std::fprintf(stdout, "%.*s\n", length, message.data());
      // Stdout may be buffered when it is not a terminal; flushing makes the message appear at
      // once.
      std::fflush(stdout);
      break;
    case LogLevel::Warning:
      std::fprintf(stderr, "warning: %.*s\n", length, message.data());
      break;
    case LogLevel::Error:
      std::fprintf(stderr, "error: %.*s\n", length, message.data());
      break;
  }
}

LogCapture::LogCapture(Echo echo) : _echo(echo) {
  LogSinks& sinks = Sinks();
  std::lock_guard lock(sinks.mutex);
  sinks.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogSinks& sinks = Sinks();
  // Waits for a Write in progress, so no thread is still recording into this capture once it is
  // off the list.
  std::lock_guard lock(sinks.mutex);
  std::erase(sinks.captures, this);
}

void LogCapture::Record(LogLevel level, std::string_view message) {
  std::lock_guard lock(_mutex);
  _entries.push_back({level, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(_mutex);
  return _entries;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> messages;
  for (const LogEntry& entry : _entries) {
    if (entry.level == level) messages.push_back(entry.message);
  }
  return messages;
}

bool LogCapture::Has(LogLevel level, std::string_view message) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_entries.begin(), _entries.end(),
                     [&](const LogEntry& entry) { return entry.level == level && entry.message == message; });
}

// The match is case-sensitive, and an empty text matches any message of the level.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& entry) {
    return entry.level == level && entry.message.find(text) != std::string::npos;
  });
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(
      std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& entry) { return entry.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _entries.clear();
}

}  // namespace Zorbel::Platform
