#include "server/http_front.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "server/backend.h"
#include "server/log.h"

namespace Zorbel::Server {
namespace {

constexpr const char* JSON_TYPE = "application/json";

std::string TicketOf(const httplib::Request& request) {
  const std::string header = request.get_header_value("Authorization");
  constexpr std::string_view BEARER = "Bearer ";
  if (header.size() > BEARER.size() && header.compare(0, BEARER.size(), BEARER) == 0) {
    return header.substr(BEARER.size());
  }
  return {};
}

void Write(httplib::Response& res, const Response& answer) {
  res.status = HttpStatusFor(static_cast<int>(answer.code));
  res.set_content(Contract::Envelope(answer).dump(), JSON_TYPE);
}

void WriteError(httplib::Response& res, ErrorCode code, const std::string& report) {
  Write(res, Response::Failure(code, report));
}

}  // namespace

int HttpStatusFor(int code) {
  switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::OK: return 200;
    case ErrorCode::INVALID_REQUEST: return 400;
    case ErrorCode::NOT_LOGGED_IN: return 401;
    case ErrorCode::NOT_ALLOWED: return 403;
    case ErrorCode::UNKNOWN_FUNCTION:
    case ErrorCode::PLAYER_NOT_FOUND: return 404;
    case ErrorCode::ACTION_REFUSED: return 409;
    case ErrorCode::REQUEST_TOO_LARGE: return 413;
    case ErrorCode::SERVICE_UNAVAILABLE: return 503;
    case ErrorCode::CONTENT_ERROR:
    case ErrorCode::INTERNAL_ERROR: return 500;
  }
  return 500;
}

HttpFront::HttpFront(Backend& backend, HttpSettings settings)
    : _backend(backend), _settings(std::move(settings)), _server(std::make_unique<httplib::Server>()) {
  Routes();
}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Routes() {
  auto& server = *_server;
  const int threads = _settings.workerThreads < 1 ? 1 : _settings.workerThreads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  server.set_payload_max_length(_settings.maxBodyBytes);
  server.set_tcp_nodelay(true);  // answers are small: send them at once, not after the peer's delayed ACK
  server.set_keep_alive_max_count(1000);  // a game client sends many small requests on one connection

  server.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
    const bool healthy = _backend.GetStorage().Healthy();
    res.status = healthy ? 200 : 503;
    res.set_content(nlohmann::json{{"status", healthy ? "ok" : "unavailable"},
                                   {"storage", _backend.GetStorage().Kind()}}
                        .dump(),
                    JSON_TYPE);
  });
  server.Get("/v1/noop", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"code":0,"data":null})", JSON_TYPE);
  });

  const auto handle = [this](const Contract::Call& call, const httplib::Request& req, httplib::Response& res) {
    nlohmann::json body = nullptr;
    if (!req.body.empty()) {
      body = nlohmann::json::parse(req.body, nullptr, false);
      if (body.is_discarded()) {
        WriteError(res, ErrorCode::INVALID_REQUEST, "the request body is not valid JSON");
        return;
      }
    }
    Write(res, _backend.Dispatch(call, TicketOf(req), body));
  };
  server.Post(R"(/v1/(.+))", [handle](const httplib::Request& req, httplib::Response& res) {
    const auto call = Contract::CallAt(req.matches[1].str());
    if (!call) {
      WriteError(res, ErrorCode::UNKNOWN_FUNCTION, "no such endpoint (HTTP 404)");
      res.status = 404;
      return;
    }
    handle(*call, req, res);
  });

  // Anything the routes above did not answer (unknown paths, oversize bodies, wrong methods) still gets
  // a JSON error body.
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const int status = res.status;
    ErrorCode code = ErrorCode::INVALID_REQUEST;
    std::string report = fmt::format("the HTTP request is malformed (HTTP {})", status);
    if (status == 413) {
      code = ErrorCode::REQUEST_TOO_LARGE;
      report = "the request body is too large";
    } else if (status == 404 || status == 405) {
      code = ErrorCode::UNKNOWN_FUNCTION;
      report = fmt::format("no such endpoint (HTTP {})", status);
    }
    WriteError(res, code, report);
    res.status = status;
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    WriteError(res, ErrorCode::INTERNAL_ERROR, "internal server error");
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    Log(LogLevel::DEBUG, "http_request", {{"method", req.method}, {"path", req.path}, {"status", res.status}});
  });
}

namespace {

// The packaged cpp-httplib listens with a backlog of 5, which drops connections when many clients connect
// at once; the listening socket of our port is found and given the system's full backlog.
void WidenListenBacklog(int port) {
  for (int fd = 0; fd < 4096; ++fd) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    int bound = -1;
    if (address.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    if (bound == port) listen(fd, SOMAXCONN);
  }
}

}  // namespace

void HttpFront::Start() {
  if (_thread.joinable()) return;
  if (_settings.port == 0) {
    _port = _server->bind_to_any_port(_settings.bindAddress);
  } else {
    _port = _server->bind_to_port(_settings.bindAddress, _settings.port) ? _settings.port : -1;
  }
  if (_port <= 0) {
    throw std::runtime_error(fmt::format("cannot listen on {}:{}", _settings.bindAddress, _settings.port));
  }
  WidenListenBacklog(_port);
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // Stop() can only interrupt a server that has started accepting; wait for that.
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Log(LogLevel::INFO, "http_listening", {{"address", _settings.bindAddress}, {"port", _port}});
}

void HttpFront::Stop() {
  if (!_thread.joinable()) return;
  _server->stop();
  _thread.join();
  Log(LogLevel::INFO, "http_stopped", {{"port", _port}});
}

}  // namespace Zorbel::Server
