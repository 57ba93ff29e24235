/*
 * Translates a Call to and from its path and a Response to and from its JSON envelope. PathOf and
 * CallAt share one path table, and Envelope and ReadEnvelope share the member names, so both
 * halves of a pair must change together. A path or envelope that does not fit gives nullopt, while
 * TextMember throws when a value has the wrong kind.
 */
#include "contract/protocol.h"

#include <array>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace Zorbel::Contract {
namespace {

constexpr std::string_view FUNCTIONS = "functions/";
constexpr std::size_t MAX_FUNCTION_NAME = 64;

// The operations with a fixed path; FUNCTION's path is FUNCTIONS followed by the function's name.
constexpr std::array<std::pair<Operation, std::string_view>, 6> FIXED_PATHS{{
    {Operation::LOGIN, "login"},
    {Operation::IS_LOGGED_IN, "is-logged-in"},
    {Operation::PLAYER_DATA, "player-data"},
    {Operation::TITLE_DATA, "title-data"},
    {Operation::INVENTORY, "inventory"},
    {Operation::CATALOG, "catalog"},
}};

// Plain ASCII ranges keep the answer independent of the locale. A slash is refused, so a
// function's path has just one segment after the prefix.
bool IsFunctionName(std::string_view name) {
  if (name.empty() || name.size() > MAX_FUNCTION_NAME) return false;
  for (const char c : name) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '_') return false;
  }
  return true;
}

}  // namespace

std::string_view ErrorName(ErrorCode code) {
  switch (code) {
    case ErrorCode::OK:
      return "OK";
    case ErrorCode::INVALID_REQUEST:
      return "INVALID_REQUEST";
    case ErrorCode::NOT_LOGGED_IN:
      return "NOT_LOGGED_IN";
    case ErrorCode::UNKNOWN_FUNCTION:
      return "UNKNOWN_FUNCTION";
    case ErrorCode::NOT_ALLOWED:
      return "NOT_ALLOWED";
    case ErrorCode::PLAYER_NOT_FOUND:
      return "PLAYER_NOT_FOUND";
    case ErrorCode::REQUEST_TOO_LARGE:
      return "REQUEST_TOO_LARGE";
    case ErrorCode::IDEMPOTENCY_KEY_REUSED:
      return "IDEMPOTENCY_KEY_REUSED";
    case ErrorCode::ACTION_REFUSED:
      return "ACTION_REFUSED";
    case ErrorCode::CONTENT_ERROR:
      return "CONTENT_ERROR";
    case ErrorCode::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case ErrorCode::SERVICE_UNAVAILABLE:
      return "SERVICE_UNAVAILABLE";
  }
  // Reached when a code has no enumerator listed above, which can happen because ReadEnvelope
  // casts the number it receives.
  return "ERROR";
}

std::string BackendError::GenerateErrorReport() const {
  return fmt::format("{} ({}): {}", Name(), static_cast<int>(_code), what());
}

nlohmann::json Envelope(const Response& response) {
  if (response.Ok()) return {{"code", 0}, {"data", response.value}};
  return {{"code", static_cast<int>(response.code)}, {"error", ErrorName(response.code)}, {"report", response.report}};
}

std::optional<Response> ReadEnvelope(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto code = body.find("code");
  if (code == body.end() || !code->is_number_integer()) return std::nullopt;
  const auto number = code->get<int64_t>();
  // Tested before the cast to ErrorCode, so a code such as 3000000000 is refused instead of being
  // cut down to another number.
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return std::nullopt;
  // A success without "data" still counts and carries a null value.
  if (number == 0) return Response::Success(body.value("data", nlohmann::json()));
  // The server's words are only shown, so an odd report must not stop the answer.
  const auto report = body.find("report");
  return Response::Failure(static_cast<ErrorCode>(number),
                           report != body.end() && report->is_string() ? report->get<std::string>() : "");
}

// Does not check the function name; CallAt does so when the path is read back.
std::string PathOf(const Call& call) {
  if (call.operation == Operation::FUNCTION) return std::string(FUNCTIONS) + call.function;
  for (const auto& [operation, path] : FIXED_PATHS) {
    if (operation == call.operation) return std::string(path);
  }
  return {};
}

std::optional<Call> CallAt(std::string_view path) {
  // substr shortens to what is there, so a path shorter than the prefix simply does not match.
  // "functions/Abc_1" gives the function "Abc_1", and "functions/" alone is refused for its empty
  // name.
  if (path.substr(0, FUNCTIONS.size()) == FUNCTIONS) {
    const std::string_view name = path.substr(FUNCTIONS.size());
    if (!IsFunctionName(name)) return std::nullopt;
    return Call::Function(std::string(name));
  }
  for (const auto& [operation, fixed] : FIXED_PATHS) {
    // The match is exact: "login" is found, "/login" and "login/" are not.
    if (fixed == path) return Call::Of(operation);
  }
  return std::nullopt;
}

std::string CallName(const Call& call) { return call.operation == Operation::FUNCTION ? call.function : PathOf(call); }

std::string TextMember(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) throw std::runtime_error(fmt::format("\"{}\" is read from something not an object", name));
  const auto member = object.find(name);
  // A missing member and a null both read as empty text, so callers cannot tell them from "".
  if (member == object.end() || member->is_null()) return {};
  if (!member->is_string()) throw std::runtime_error(fmt::format("\"{}\" is not text", name));
  return member->get<std::string>();
}

}  // namespace Zorbel::Contract
