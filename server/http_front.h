#pragma once
// The HTTP/1.1 + JSON front of the backend, event-driven (Boost.Beast over Asio): a few I/O threads
// read and write every connection without blocking, and a pool of worker threads runs the backend
// operations, so a slow or idle client holds a little memory and a connection slot, never a worker.
// Routes and answers: HttpRequestHandler (docs/server-api.md).
//
// Hostile clients meet these limits:
//   - headers must arrive within `headerTimeout` (counted from the end of the previous answer, so it
//     also ends idle keep-alive connections) and the body within `bodyTimeout`; a late client is
//     disconnected;
//   - a body above `maxBodyBytes` is refused with 413 (REQUEST_TOO_LARGE) before it is buffered, for a
//     Content-Length at once and for a chunked body as soon as it passes the limit; the rest of the
//     upload is read and dropped so the client sees the answer, then the connection closes;
//   - at most `maxConnections` connections are open, and `maxConnectionsPerAddress` from one client
//     address; one more is answered 503 (SERVICE_UNAVAILABLE, "too many connections") and closed.
// The port is bound exclusively: a port in use makes Start throw (no address or port sharing).
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Zorbel::Server {

class Backend;

struct HttpSettings {
  std::string bindAddress = "127.0.0.1";  // loopback unless told otherwise
  int port = 8080;                        // 0 picks a free port (see HttpFront::Port)
  int workerThreads = 16;                 // threads that run backend operations
  std::size_t maxBodyBytes = 64 * 1024;
  std::chrono::milliseconds headerTimeout{10'000};
  std::chrono::milliseconds bodyTimeout{10'000};
  std::size_t maxConnections = 10'000;
  std::size_t maxConnectionsPerAddress = 1'000;
  int ioThreads = 2;  // threads that read and write the connections
};

class HttpFront {
 public:
  HttpFront(Backend& backend, HttpSettings settings);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds and starts serving on threads of its own; throws std::runtime_error naming the address and
  // the reason when it cannot be bound (a port in use among them).
  void Start();
  // Stops accepting and serving, waits for the backend operations in progress to finish (their
  // transactions complete; answers not yet written are dropped) and joins the threads.
  void Stop();
  int Port() const { return _port; }
  // Connections open now (for tests and logs).
  std::size_t OpenConnections() const;

 private:
  class Server;

  Backend& _backend;
  HttpSettings _settings;
  std::unique_ptr<Server> _server;
  int _port = 0;
};

}  // namespace Zorbel::Server
