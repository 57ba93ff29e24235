#include "server/http_front.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "server/connection_limiter.h"
#include "server/http_request_handler.h"
#include "server/log.h"

namespace Zorbel::Server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Contract::ErrorCode;

// How long a refused upload is read and dropped at most before the connection closes.
constexpr std::chrono::milliseconds LINGER_LIMIT{2000};
constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";

struct Context {
  const HttpSettings& settings;
  HttpRequestHandler& handler;
  asio::thread_pool& workers;
};

HttpResponse ClosingFailure(ErrorCode code, const std::string& report) {
  return EnvelopeResponse(Contract::Response::Failure(code, report), 11, false);
}

// One client connection: reads a request under the deadlines and the body limit, has it answered
// (inline, or on a worker when it runs a backend operation), writes the answer, and reads the next.
// Every handler runs on the connection's strand.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Context& context, std::unique_ptr<ConnectionLimiter::Slot> slot)
      : _stream(std::move(socket)), _context(context), _slot(std::move(slot)) {}

  // Serves requests until the client leaves or breaks a limit.
  void Start() {
    asio::dispatch(_stream.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
  }
  // Answers `refusal` without reading anything, then closes.
  void Refuse(HttpResponse refusal) {
    asio::dispatch(_stream.get_executor(), [self = shared_from_this(), refusal = std::move(refusal)]() mutable {
      self->Write(std::move(refusal));
    });
  }

 private:
  void ReadHeader() {
    _parser.emplace();
    LimitParser(*_parser, _context.settings.maxBodyBytes);
    _stream.expires_after(_context.settings.headerTimeout);
    http::async_read_header(
        _stream, _buffer, *_parser,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
  }

  void OnHeader(beast::error_code error) {
    if (error) return OnReadError(error);
    const auto& request = _parser->get();
    if (beast::iequals(request[http::field::expect], "100-continue")) {
      _stream.expires_after(_context.settings.bodyTimeout);
      asio::async_write(_stream, asio::buffer(CONTINUE.data(), CONTINUE.size()),
                        [self = shared_from_this()](beast::error_code failed, std::size_t) {
                          if (failed) return self->Close();
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    _stream.expires_after(_context.settings.bodyTimeout);
    http::async_read(_stream, _buffer, *_parser, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->OnReadError(error);
      self->Answer(self->_parser->release());
    });
  }

  void OnReadError(beast::error_code error) {
    if (error == http::error::body_limit) {
      return Write(ClosingFailure(ErrorCode::REQUEST_TOO_LARGE, "the request body is too large"));
    }
    if (error == http::error::header_limit) {
      return Write(ClosingFailure(ErrorCode::INVALID_REQUEST, "the request headers are too large"));
    }
    // A client that left, went silent past a deadline, or whose connection failed.
    const auto& parseErrors = http::make_error_code(http::error::bad_method).category();
    if (error == http::error::end_of_stream || error == beast::error::timeout || error.category() != parseErrors) {
      return Close();
    }
    Write(
        ClosingFailure(ErrorCode::INVALID_REQUEST, fmt::format("the HTTP request is malformed ({})", error.message())));
  }

  void Answer(HttpRequest request) {
    if (!HttpRequestHandler::NeedsBackend(request)) return Write(_context.handler.Handle(request));
    asio::post(_context.workers, [self = shared_from_this(), request = std::move(request)] {
      HttpResponse response = self->_context.handler.Handle(request);
      asio::post(self->_stream.get_executor(),
                 [self, response = std::move(response)]() mutable { self->Write(std::move(response)); });
    });
  }

  void Write(HttpResponse response) {
    _response = std::move(response);
    _stream.expires_after(_context.settings.bodyTimeout);
    http::async_write(_stream, _response, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->Close();
      if (!self->_response.keep_alive()) return self->LingerAndClose();
      self->ReadHeader();
    });
  }

  // Ends the sending side and reads whatever the client still uploads, dropping it, so the client
  // reads the answer before the connection closes (a close with unread data would reset it).
  void LingerAndClose() {
    beast::error_code ignored;
    _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    _stream.expires_after(std::min<std::chrono::milliseconds>(_context.settings.bodyTimeout, LINGER_LIMIT));
    Drain();
  }
  void Drain() {
    _stream.async_read_some(asio::buffer(_discard), [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->Close();
      self->Drain();
    });
  }

  void Close() {
    beast::error_code ignored;
    _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    _stream.close();
  }

  beast::tcp_stream _stream;
  Context& _context;
  std::unique_ptr<ConnectionLimiter::Slot> _slot;  // null for a refused connection
  beast::flat_buffer _buffer;
  std::optional<HttpRequestParser> _parser;
  HttpResponse _response;
  std::array<char, 16 * 1024> _discard{};
};

}  // namespace

// The listening socket, the I/O threads, the worker pool and the connection caps of one run.
class HttpFront::Server {
 public:
  Server(Backend& backend, const HttpSettings& settings)
      : _settings(settings),
        _handler(backend),
        _limiter(settings.maxConnections, settings.maxConnectionsPerAddress),
        _workers(static_cast<std::size_t>(std::max(1, settings.workerThreads))),
        _context{_settings, _handler, _workers} {}

  ~Server() {
    _io.stop();
    for (auto& thread : _ioThreads) thread.join();
    beast::error_code ignored;
    _acceptor.close(ignored);
    _workers.join();
  }

  int Bind() {
    beast::error_code error;
    const auto address = asio::ip::make_address(_settings.bindAddress, error);
    if (error) throw std::runtime_error(fmt::format("\"{}\" is not an IP address", _settings.bindAddress));
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(_settings.port));
    _acceptor.open(endpoint.protocol());
    // Lets a restart bind while old connections linger in TIME_WAIT; Linux still refuses a second
    // listener on the same port (no SO_REUSEPORT: the port is never shared).
    _acceptor.set_option(asio::socket_base::reuse_address(true));
    _acceptor.bind(endpoint, error);
    if (!error) _acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
      throw std::runtime_error(
          fmt::format("cannot listen on {}:{}: {}", _settings.bindAddress, _settings.port, error.message()));
    }
    return _acceptor.local_endpoint().port();
  }

  void Run() {
    Accept();
    const int threads = std::max(1, _settings.ioThreads);
    for (int i = 0; i < threads; ++i) _ioThreads.emplace_back([this] { _io.run(); });
  }

  std::size_t OpenConnections() const { return _limiter.Open(); }

 private:
  void Accept() {
    _acceptor.async_accept(asio::make_strand(_io), [this](beast::error_code error, tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      if (error) {
        // Out of descriptors or memory: wait a little instead of spinning on the failure.
        Log(LogLevel::WARN, "http_accept_failed", {{"report", error.message()}});
        _retry.expires_after(std::chrono::milliseconds(50));
        _retry.async_wait([this](beast::error_code waited) {
          if (!waited) Accept();
        });
        return;
      }
      Admit(std::move(socket));
      Accept();
    });
  }

  void Admit(tcp::socket socket) {
    beast::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) return;
    socket.set_option(tcp::no_delay(true), error);  // answers are small: send them at once
    auto slot = _limiter.TryAdmit(peer.address().to_string());
    const bool admitted = slot != nullptr;
    auto connection = std::make_shared<Connection>(std::move(socket), _context, std::move(slot));
    if (admitted) {
      connection->Start();
      return;
    }
    Log(LogLevel::DEBUG, "http_connection_refused", {{"address", peer.address().to_string()}});
    connection->Refuse(ClosingFailure(ErrorCode::SERVICE_UNAVAILABLE, "too many connections; try again later"));
  }

  const HttpSettings& _settings;
  HttpRequestHandler _handler;
  ConnectionLimiter _limiter;  // outlives the connections, which are destroyed with _io
  asio::thread_pool _workers;
  Context _context;
  asio::io_context _io;
  tcp::acceptor _acceptor{_io};
  asio::steady_timer _retry{_io};
  std::vector<std::thread> _ioThreads;
};

HttpFront::HttpFront(Backend& backend, HttpSettings settings) : _backend(backend), _settings(std::move(settings)) {}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Start() {
  if (_server) return;
  auto server = std::make_unique<Server>(_backend, _settings);
  _port = server->Bind();
  server->Run();
  _server = std::move(server);
  Log(LogLevel::INFO, "http_listening", {{"address", _settings.bindAddress}, {"port", _port}});
}

void HttpFront::Stop() {
  if (!_server) return;
  _server.reset();
  Log(LogLevel::INFO, "http_stopped", {{"port", _port}});
}

std::size_t HttpFront::OpenConnections() const { return _server ? _server->OpenConnections() : 0; }

}  // namespace Zorbel::Server
