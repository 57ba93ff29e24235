#pragma once
// The backend's error model: every operation answers a numeric code (0 = success) with a report text,
// and a JSON value on success. The codes are part of the wire contract (docs/server-api.md).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zorbel::Server {

enum class ErrorCode : int32_t {
  OK = 0,
  INVALID_REQUEST = 1000,      // malformed JSON, a missing or wrong-typed argument, a value out of range
  NOT_LOGGED_IN = 1001,        // no session ticket, an unknown one or an expired one
  UNKNOWN_FUNCTION = 1002,     // no server function or operation of that name
  NOT_ALLOWED = 1003,          // a developer function outside developer mode, another player's data
  PLAYER_NOT_FOUND = 1004,     // the session's player no longer exists
  REQUEST_TOO_LARGE = 1005,    // the request body is above the configured limit
  ACTION_REFUSED = 1010,       // the game's rules refuse the action (not enough coins, locked type, ...)
  CONTENT_ERROR = 1020,        // the content tables lack a row or column the rule needs
  INTERNAL_ERROR = 1100,       // a fault of the server itself
  SERVICE_UNAVAILABLE = 1123,  // the storage cannot be reached or stays busy
};

// The stable name of a code, used in logs and in the HTTP answer ("error" member).
std::string_view ErrorName(ErrorCode code);

// Thrown inside the backend to end a request with an error answer; the transaction is rolled back.
class BackendError : public std::runtime_error {
 public:
  BackendError(ErrorCode code, const std::string& report) : std::runtime_error(report), _code(code) {}
  ErrorCode Code() const { return _code; }

 private:
  ErrorCode _code;
};

// The answer of one backend operation.
struct Response {
  ErrorCode code = ErrorCode::OK;
  std::string report;     // a human-readable reason when code is not OK
  nlohmann::json value;   // the result on success (null when the operation returns nothing)

  bool Ok() const { return code == ErrorCode::OK; }
  static Response Success(nlohmann::json value) { return {ErrorCode::OK, {}, std::move(value)}; }
  static Response Failure(ErrorCode code, std::string report) { return {code, std::move(report), nullptr}; }
};

}  // namespace Zorbel::Server
