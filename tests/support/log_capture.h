#pragma once
// Installs a ZbLog back end that records every message, by level, for the lifetime of the object, and
// puts the default back end back afterwards. (The engine log has its own capture,
// Zorbel::Platform::LogCapture.)
#include <memory>
#include <string>
#include <vector>

#include "foundation/zb_log.h"

namespace test_support {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string>& Logs() { return _records->logs; }
  std::vector<std::string>& Warnings() { return _records->warnings; }
  std::vector<std::string>& Errors() { return _records->errors; }
  const std::vector<std::string>& Logs() const { return _records->logs; }
  const std::vector<std::string>& Warnings() const { return _records->warnings; }
  const std::vector<std::string>& Errors() const { return _records->errors; }

  // Whether a message of that level equals `text` exactly.
  bool HasLog(const std::string& text) const;
  bool HasWarning(const std::string& text) const;
  // Whether an error contains `text`.
  bool ErrorContains(const std::string& text) const;

 private:
  struct Records : Zorbel::Base::ZbLogInstance {
    std::vector<std::string> logs, warnings, errors;
    void Log(const std::string& text) override { logs.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    void Error(const std::string& text) override { errors.push_back(text); }
  };
  std::shared_ptr<Records> _records;
};

}  // namespace test_support
