#pragma once
// The HTTP + JSON front of the backend (cpp-httplib): every Backend operation under /v1/..., the
// no-op endpoint /v1/noop (the benchmark's baseline), and /healthz. Answers are JSON objects:
// {"code": 0, "data": ...} on success, {"code": n, "error": name, "report": text} otherwise.
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace Zorbel::Server {

class Backend;

struct HttpSettings {
  std::string bindAddress = "127.0.0.1";  // loopback unless told otherwise
  int port = 8080;                        // 0 picks a free port (see HttpFront::Port)
  int workerThreads = 64;  // a keep-alive connection holds a worker while it is open
  std::size_t maxBodyBytes = 64 * 1024;
};

// The HTTP status that goes with an error code.
int HttpStatusFor(int code);

class HttpFront {
 public:
  HttpFront(Backend& backend, HttpSettings settings);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds and starts serving on a thread of its own; throws std::runtime_error when the address
  // cannot be bound.
  void Start();
  // Stops accepting, finishes the requests in progress and joins the serving thread.
  void Stop();
  int Port() const { return _port; }

 private:
  void Routes();

  Backend& _backend;
  HttpSettings _settings;
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;
};

}  // namespace Zorbel::Server
