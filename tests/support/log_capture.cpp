/*
 * Hands ZbLog a record object that the capture also holds, so the lookups read messages straight
 * from the lists the log calls fill.
 */
#include "tests/support/log_capture.h"

#include <algorithm>

namespace test_support {

LogCapture::LogCapture() : _records(std::make_shared<Records>()) { Zorbel::Base::ZbLog::Init(_records); }

// Does not restore an earlier capture, so captures must not be nested.
LogCapture::~LogCapture() { Zorbel::Base::ZbLog::Init(nullptr); }

bool LogCapture::HasLog(const std::string& text) const {
  return std::find(Logs().begin(), Logs().end(), text) != Logs().end();
}

bool LogCapture::HasWarning(const std::string& text) const {
  return std::find(Warnings().begin(), Warnings().end(), text) != Warnings().end();
}

bool LogCapture::ErrorContains(const std::string& text) const {
  return std::any_of(Errors().begin(), Errors().end(),
                     [&](const std::string& error) { return error.find(text) != std::string::npos; });
}

}  // namespace test_support
