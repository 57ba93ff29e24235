/*
 * Turns one complete HTTP request into one response. Handle calls Route and turns a thrown
 * std::exception into an error envelope; Route tries the health and no-op paths, maps the rest to
 * an operation, decodes body, ticket and idempotency key, and passes them to the backend's
 * Dispatch. NeedsBackend repeats part of Route's path and method tests, so a route that starts
 * using the backend must be added in both.
 */
#include "server/http_request_handler.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <string>
#include <string_view>

#include "server/backend.h"
#include "server/log.h"

namespace Zorbel::Server {
namespace {

namespace http = boost::beast::http;

constexpr std::size_t MAX_HEADER_BYTES = 16 * 1024;
constexpr std::string_view API_PREFIX = "/v1/";
constexpr std::string_view NOOP_PATH = "/v1/noop";
constexpr std::string_view HEALTH_PATH = "/healthz";

// The view points into the request's own target, so it must not outlive the request.
// "/v1/noop?x=1" gives "/v1/noop"; without a question mark, find returns npos and substr keeps the
// whole target.
std::string_view PathOf(const HttpRequest& request) {
  const std::string_view target(request.target().data(), request.target().size());
  return target.substr(0, target.find('?'));
}

// The ticket of "Authorization: Bearer <ticket>"; the scheme's case does not matter.
std::string TicketOf(const HttpRequest& request) {
  const auto header = request.find(http::field::authorization);
  if (header == request.end()) return {};
  std::string_view value(header->value().data(), header->value().size());
  constexpr std::string_view BEARER = "bearer";
  // The length test comes first so that the index after the scheme is in range: "Bearer" alone
  // stops here, and "Bearerabc" fails because its seventh character is no blank.
  if (value.size() <= BEARER.size() ||
      !boost::beast::iequals(boost::beast::string_view(value.data(), BEARER.size()), "bearer") ||
      (value[BEARER.size()] != ' ' && value[BEARER.size()] != '\t')) {
    return {};
  }
  // Blanks on both sides go, so "Bearer   abc " gives "abc"; if nothing remains, the result is
  // empty, the same as for a missing header.
  value.remove_prefix(BEARER.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return std::string(value);
}

HttpResponse Failure(const HttpRequest& request, Contract::ErrorCode code, const std::string& report) {
  return EnvelopeResponse(Contract::Response::Failure(code, report), request.version(), request.keep_alive());
}

}  // namespace

int HttpStatusFor(Contract::ErrorCode code) {
  using Contract::ErrorCode;
  switch (code) {
    case ErrorCode::OK:
      return 200;
    case ErrorCode::INVALID_REQUEST:
      return 400;
    case ErrorCode::NOT_LOGGED_IN:
      return 401;
    case ErrorCode::NOT_ALLOWED:
      return 403;
    case ErrorCode::UNKNOWN_FUNCTION:
    case ErrorCode::PLAYER_NOT_FOUND:
      return 404;
    case ErrorCode::ACTION_REFUSED:
      return 409;
    case ErrorCode::REQUEST_TOO_LARGE:
      return 413;
    case ErrorCode::IDEMPOTENCY_KEY_REUSED:
      return 422;
    case ErrorCode::SERVICE_UNAVAILABLE:
      return 503;
    case ErrorCode::CONTENT_ERROR:
    case ErrorCode::INTERNAL_ERROR:
      return 500;
  }
  return 500;
}

HttpResponse EnvelopeResponse(const Contract::Response& answer, unsigned version, bool keepAlive) {
  HttpResponse response{static_cast<http::status>(HttpStatusFor(answer.code)), version};
  response.set(http::field::content_type, "application/json");
  response.keep_alive(keepAlive);
  response.body() = Contract::Envelope(answer).dump();
  // Sets Content-Length from the body, so it has to follow the body assignment.
  response.prepare_payload();
  return response;
}

void LimitParser(HttpRequestParser& parser, std::size_t maxBodyBytes) {
  parser.header_limit(MAX_HEADER_BYTES);
  parser.body_limit(maxBodyBytes);
}

bool HttpRequestHandler::NeedsBackend(const HttpRequest& request) {
  const std::string_view path = PathOf(request);
  // Errs towards true: an unknown operation sent with POST, or /healthz with a method other than
  // GET, counts here although Route answers it with 404 without asking the backend.
  return path == HEALTH_PATH ||
         (path.substr(0, API_PREFIX.size()) == API_PREFIX && path != NOOP_PATH && request.method() == http::verb::post);
}

HttpResponse HttpRequestHandler::Handle(const HttpRequest& request) {
  try {
    return Route(request);
  } catch (const std::exception& error) {
    // The exception text goes to the log; the client gets a fixed sentence.
    Log(LogLevel::ERROR, "internal_error", {{"report", error.what()}});
    return Failure(request, Contract::ErrorCode::INTERNAL_ERROR, "internal server error");
  }
}

HttpResponse HttpRequestHandler::Route(const HttpRequest& request) {
  using Contract::ErrorCode;
  const std::string_view path = PathOf(request);
  if (path == HEALTH_PATH && request.method() == http::verb::get) return Health(request);
  if (path == NOOP_PATH && request.method() == http::verb::get) {
    return EnvelopeResponse(Contract::Response::Success(nullptr), request.version(), request.keep_alive());
  }
  // CallAt sees the path after the prefix, such as "functions/x" for "/v1/functions/x". An unknown
  // path is refused before the method is looked at, so 405 is kept for known operations.
  const auto call =
      path.substr(0, API_PREFIX.size()) == API_PREFIX ? Contract::CallAt(path.substr(API_PREFIX.size())) : std::nullopt;
  if (!call) return Failure(request, ErrorCode::UNKNOWN_FUNCTION, "no such endpoint (HTTP 404)");
  if (request.method() != http::verb::post) {
    HttpResponse refused = Failure(request, ErrorCode::UNKNOWN_FUNCTION, "operations are called with POST (HTTP 405)");
    // The code alone maps to 404, so the status is replaced while the envelope keeps its code.
    refused.result(http::status::method_not_allowed);
    return refused;
  }
  nlohmann::json body = nullptr;
  if (!request.body().empty()) {
    // With exceptions switched off, a malformed body comes back as a discarded value, which gives
    // 400 instead of ending in Handle's catch as a 500.
    body = nlohmann::json::parse(request.body(), nullptr, false);
    if (body.is_discarded()) return Failure(request, ErrorCode::INVALID_REQUEST, "the request body is not valid JSON");
  }
  const auto key = request.find(
      boost::beast::string_view(Contract::IDEMPOTENCY_KEY_HEADER.data(), Contract::IDEMPOTENCY_KEY_HEADER.size()));
  const std::string idempotencyKey = key == request.end() ? std::string() : std::string(key->value());
  return EnvelopeResponse(_backend.Dispatch(*call, TicketOf(request), body, idempotencyKey), request.version(),
                          request.keep_alive());
}

HttpResponse HttpRequestHandler::Health(const HttpRequest& request) {
  const bool healthy = _backend.GetStorage().Healthy();
  HttpResponse response{healthy ? http::status::ok : http::status::service_unavailable, request.version()};
  response.set(http::field::content_type, "application/json");
  response.keep_alive(request.keep_alive());
  response.body() =
      nlohmann::json{{"status", healthy ? "ok" : "unavailable"}, {"storage", _backend.GetStorage().Kind()}}.dump();
  response.prepare_payload();
  return response;
}

}  // namespace Zorbel::Server
