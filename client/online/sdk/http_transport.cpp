#include "online/sdk/http_transport.h"

#include <httplib.h>

#include <stdexcept>

#include <fmt/format.h>

#include "online/sdk/backend_sdk.h"
#include "platform/scheduler.h"

namespace Zorbel::Platform {
namespace {

BackendAnswer Unreachable(const std::string& report) {
  return BackendAnswer{BackendErrorCodes::CONNECTION_FAILED, "CONNECTION_FAILED", report, nullptr};
}

// A text member of an error answer; "" when it is absent or not text (the server's words are only
// shown, so an odd one must not stop the answer).
std::string TextMember(const nlohmann::json& body, const char* name) {
  const auto member = body.find(name);
  return member != body.end() && member->is_string() ? member->get<std::string>() : std::string();
}

}  // namespace

HttpTransport::HttpTransport(Scheduler& scheduler, HttpTransportSettings settings)
    : _scheduler(scheduler), _settings(std::move(settings)) {
  if (_settings.serverUrl.rfind("http://", 0) != 0 || _settings.serverUrl.size() <= 7) {
    throw std::invalid_argument(fmt::format("the game server address \"{}\" is not http://host[:port]",
                                            _settings.serverUrl));
  }
  while (!_settings.serverUrl.empty() && _settings.serverUrl.back() == '/') _settings.serverUrl.pop_back();
  // Counts the frames that end, so an answer is never handed over in the frame its request was sent in.
  _scheduler.AddPerFrameItem(FramePhase::LastPostLateUpdate, WhileAlive(this, [this] {
    ++_framesEnded;
    return true;
  }));
  _worker = std::thread([this] { Run(); });
}

HttpTransport::~HttpTransport() {
  {
    std::unique_lock lock(_mutex);
    _stopping = true;
    _jobs.clear();
    _wake.notify_all();
    // A stop only ends a request that is already on the wire, so it is repeated until the worker
    // has left: one taken from the queue just now starts after the first stop.
    while (!_finished) {
      if (_client) _client->stop();
      _workerDone.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
  _worker.join();
}

void HttpTransport::Send(const std::string& operation, const std::string& ticket, nlohmann::json request,
                         AnswerCallback answer) {
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(Job{operation, ticket, request.is_null() ? std::string() : request.dump(), std::move(answer),
                        _framesEnded});
  }
  _wake.notify_one();
}

void HttpTransport::Run() {
  httplib::Client client(_settings.serverUrl);
  client.set_connection_timeout(_settings.connectTimeout);
  client.set_read_timeout(_settings.requestTimeout);
  client.set_write_timeout(_settings.requestTimeout);
  client.set_keep_alive(true);
  {
    std::lock_guard lock(_mutex);
    _client = &client;
  }
  while (true) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      if (_stopping) break;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    BackendAnswer answer = Exchange(client, job);
    _scheduler.Post(FramePhase::Update,
                    WhileAlive(this, [this, job = std::move(job), answer = std::move(answer)]() mutable {
                      Deliver(std::move(job.answer), std::move(answer), job.sentFrame);
                    }));
  }
  std::lock_guard lock(_mutex);
  _client = nullptr;
  _finished = true;
  _workerDone.notify_all();
}

void HttpTransport::Deliver(AnswerCallback callback, BackendAnswer answer, int64_t sentFrame) {
  if (_framesEnded > sentFrame) {
    callback(std::move(answer));
    return;
  }
  // Answered within the frame of the request: wait for the next frame's update.
  _scheduler.AddContinuation(FramePhase::Update, WhileAlive(this, [callback = std::move(callback),
                                                                   answer = std::move(answer)]() mutable {
    callback(std::move(answer));
  }));
}

BackendAnswer HttpTransport::Exchange(httplib::Client& client, const Job& job) const {
  httplib::Headers headers;
  if (!job.ticket.empty()) headers.emplace("Authorization", "Bearer " + job.ticket);
  const std::string path = "/v1/" + job.operation;
  auto result = client.Post(path.c_str(), headers, job.body, "application/json");
  if (!result) {
    return Unreachable(fmt::format("cannot reach the game server at {} ({})", _settings.serverUrl,
                                   httplib::to_string(result.error())));
  }
  const nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || !body.contains("code") || !body["code"].is_number_integer()) {
    return Unreachable(fmt::format("the game server at {} answered HTTP {} without the backend's JSON",
                                   _settings.serverUrl, result->status));
  }
  const int code = body["code"].get<int>();
  if (code == 0) return BackendAnswer{0, {}, {}, body.value("data", nlohmann::json())};
  return BackendAnswer{code, TextMember(body, "error"), TextMember(body, "report"), nullptr};
}

}  // namespace Zorbel::Platform
