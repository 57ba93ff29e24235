/*
 * Sorts log messages into three lists by severity, so a test can compare exact texts after the
 * code it exercises has run.
 */
#pragma once
// Installs a ZbLog back end that records every message for the lifetime of the object.
#include <memory>
#include <string>
#include <vector>

#include "foundation/zb_log.h"

namespace zorbel_test {

class LogCapture {
 public:
  struct Records : Zorbel::Base::ZbLogInstance {
    std::vector<std::string> logs, warnings, errors;
    void Log(const std::string& text) override { logs.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    void Error(const std::string& text) override { errors.push_back(text); }
  };

  LogCapture() : _records(std::make_shared<Records>()) { Zorbel::Base::ZbLog::Init(_records); }
  // Hands over null, not the back end installed before, so ending an inner capture does not bring
  // an outer one back.
  ~LogCapture() { Zorbel::Base::ZbLog::Init(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The reference leads into the shared records; copy the list if it must outlive the capture.
  const std::vector<std::string>& Logs() const { return _records->logs; }
  const std::vector<std::string>& Warnings() const { return _records->warnings; }
  const std::vector<std::string>& Errors() const { return _records->errors; }

 private:
  std::shared_ptr<Records> _records;
};

}  // namespace zorbel_test
