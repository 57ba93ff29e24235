#pragma once
// The wire protocol between the game and its backend, written once for the server, its HTTP front and
// the client SDK (docs/server-api.md describes it for outsiders):
//   - the operations and their HTTP paths ("/v1/login", "/v1/functions/doSpin", ...), as a Call value
//     that keeps a server function's name apart from the operation;
//   - the error codes with their stable names, and BackendError, a failed request;
//   - the answer envelope: {"code": 0, "data": value} or {"code": n, "error": name, "report": text};
//   - the member readers both sides use on answers and requests;
//   - the inventory item the inventory operation answers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zorbel::Contract {

enum class ErrorCode : int32_t {
  OK = 0,
  INVALID_REQUEST = 1000,         // malformed JSON, a missing or wrong-typed argument, a value out of range
  NOT_LOGGED_IN = 1001,           // no session ticket, an unknown one or an expired one
  UNKNOWN_FUNCTION = 1002,        // no server function or operation of that name
  NOT_ALLOWED = 1003,             // a developer function outside developer mode, another player's data
  PLAYER_NOT_FOUND = 1004,        // the session's player no longer exists
  REQUEST_TOO_LARGE = 1005,       // the request body is above the configured limit
  IDEMPOTENCY_KEY_REUSED = 1006,  // an idempotency key already used for a request with other arguments
  ACTION_REFUSED = 1010,          // the game's rules refuse the action (not enough coins, locked type, ...)
  CONTENT_ERROR = 1020,           // the content tables lack a row or column the rule needs
  INTERNAL_ERROR = 1100,          // a fault of the server itself
  // The storage cannot be reached or stays busy; the SDK answers it too for a server it cannot reach
  // or whose answer is not the envelope.
  SERVICE_UNAVAILABLE = 1123,
};

// The stable name of a code ("NOT_LOGGED_IN", ...), sent as the envelope's "error" member and logged;
// "ERROR" for a code this build does not know.
std::string_view ErrorName(ErrorCode code);

// A failed backend request: thrown inside the backend to end a request with an error answer (the
// transaction is rolled back), and handed to the game's error callbacks by the SDK.
class BackendError : public std::runtime_error {
 public:
  BackendError(ErrorCode code, const std::string& report) : std::runtime_error(report), _code(code) {}
  ErrorCode Code() const { return _code; }
  std::string_view Name() const { return ErrorName(_code); }
  // The text the game logs for a failed call: "NAME (code): report".
  std::string GenerateErrorReport() const;

 private:
  ErrorCode _code;
};

// The answer of one backend operation.
struct Response {
  ErrorCode code = ErrorCode::OK;
  std::string report;    // a human-readable reason when code is not OK
  nlohmann::json value;  // the result on success (null when the operation returns nothing)

  bool Ok() const { return code == ErrorCode::OK; }
  static Response Success(nlohmann::json value) { return {ErrorCode::OK, {}, std::move(value)}; }
  static Response Failure(ErrorCode code, std::string report) { return {code, std::move(report), nullptr}; }
};

// The envelope of `response` as the HTTP front sends it.
nlohmann::json Envelope(const Response& response);
// The response an envelope carries; nothing when `body` is not an envelope (no integer "code").
// An error envelope's "report" that is absent or not text reads as "".
std::optional<Response> ReadEnvelope(const nlohmann::json& body);

enum class Operation { LOGIN, IS_LOGGED_IN, PLAYER_DATA, TITLE_DATA, INVENTORY, CATALOG, FUNCTION };

// One operation to call: for FUNCTION also the server function's name.
struct Call {
  Operation operation = Operation::LOGIN;
  std::string function;

  static Call Of(Operation operation) { return {operation, {}}; }
  static Call Function(std::string name) { return {Operation::FUNCTION, std::move(name)}; }
  bool operator==(const Call&) const = default;
};

// The path below "/v1/" that names `call`: "login", "player-data", "functions/doSpin", ...
std::string PathOf(const Call& call);
// The call a path below "/v1/" names; nothing for an unknown path or a function name that is not
// 1 to 64 letters, digits or underscores.
std::optional<Call> CallAt(std::string_view path);
// The name a log or a report uses for `call`: the function's name, else the operation's path.
std::string CallName(const Call& call);

// A server-function call may carry an idempotency key (HTTP header "Idempotency-Key"): 1 to 128
// visible ASCII characters, unique per player and request. The server keeps the answer of a key with
// the player and answers a repeat with it, without applying the request again.
inline constexpr std::string_view IDEMPOTENCY_KEY_HEADER = "Idempotency-Key";
inline constexpr std::size_t MAX_IDEMPOTENCY_KEY_LENGTH = 128;

// The text member `name` of `object`: "" when it is absent or null; throws std::runtime_error naming
// the member when it holds anything else, or when `object` is not an object.
std::string TextMember(const nlohmann::json& object, std::string_view name);

// One building the player owns, as the inventory operation answers it.
struct InventoryItem {
  std::string itemId;          // the building type ("1_1", ...)
  std::string itemInstanceId;  // this building's own id
  bool operator==(const InventoryItem&) const = default;
};

}  // namespace Zorbel::Contract
