#pragma once
// The framework's error type: a message plus an optional numeric code.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Zorbel::Base {

class ZbException : public std::runtime_error {
 public:
  explicit ZbException(const std::string& message);

  // Returns a new exception with `message`; the caller raises it (`throw ZbException::Create(...)`).
  static ZbException Create(const std::string& message);

  // The text the exception was made with.
  std::string Message() const { return what(); }

  // 0 unless the creator sets it.
  int32_t ErrorCode = 0;
};

}  // namespace Zorbel::Base
