#pragma once
// zorbel-server over HTTP + JSON: one worker thread sends the requests in order (cpp-httplib) and
// hands each answer to the main thread through the scheduler, at the earliest on the frame after the
// one the request was sent in. A server that cannot be reached, does not answer in time or answers
// something that is not the backend's answer envelope gives an error answer (SERVICE_UNAVAILABLE).
// A call with an idempotency key (a server function) whose connection fails before any answer is
// sent once more, with the same key, so that the server applies it at most once; nothing else is
// retried here.
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "online/sdk/backend_transport.h"
#include "platform/weak_ref.h"

namespace httplib {
class Client;
}

namespace Zorbel::Platform {

class Scheduler;

struct HttpTransportSettings {
  std::string serverUrl;  // "http://host:port"
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds requestTimeout{15000};
};

class HttpTransport : public BackendTransport, public Object {
 public:
  // `scheduler` receives the answers and must outlive the transport. Throws std::invalid_argument
  // for an address that is not "http://host[:port]".
  HttpTransport(Scheduler& scheduler, HttpTransportSettings settings);
  // Stops the request in progress, drops the waiting ones and joins the worker; their answers never run.
  // Returns within the connect time-out at worst (a connection being opened is not interrupted).
  ~HttpTransport() override;

  void Send(const Contract::Call& call, const std::string& ticket, const std::string& idempotencyKey,
            nlohmann::json request, AnswerCallback answer) override;

 private:
  struct Job {
    Contract::Call call;
    std::string ticket;
    std::string idempotencyKey;
    std::string body;
    AnswerCallback answer;
    int64_t sentFrame = 0;
  };

  void Run();
  Contract::Response Exchange(httplib::Client& client, const Job& job);
  bool Stopping();
  // Hands `answer` to `callback` on the main thread, on a frame after `sentFrame`.
  void Deliver(AnswerCallback callback, Contract::Response answer, int64_t sentFrame);

  Scheduler& _scheduler;
  HttpTransportSettings _settings;
  // Frames ended since the transport was made (main thread only).
  int64_t _framesEnded = 0;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _workerDone;
  std::deque<Job> _jobs;
  bool _stopping = false;
  bool _finished = false;              // the worker has left its loop
  httplib::Client* _client = nullptr;  // the worker's client while it exists, for stopping it
  std::thread _worker;
};

}  // namespace Zorbel::Platform
