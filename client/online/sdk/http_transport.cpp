#include "online/sdk/http_transport.h"

#include <httplib.h>

#include <stdexcept>

#include <fmt/format.h>

#include "online/sdk/backend_sdk.h"
#include "platform/scheduler.h"

namespace Zorbel::Platform {
namespace {

Contract::Response Unreachable(const std::string& report) {
  return Contract::Response::Failure(Contract::ErrorCode::SERVICE_UNAVAILABLE, report);
}

}  // namespace

HttpTransport::HttpTransport(Scheduler& scheduler, HttpTransportSettings settings)
    : _scheduler(scheduler), _settings(std::move(settings)) {
  if (_settings.serverUrl.rfind("http://", 0) != 0 || _settings.serverUrl.size() <= 7) {
    throw std::invalid_argument(
        fmt::format("the game server address \"{}\" is not http://host[:port]", _settings.serverUrl));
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

void HttpTransport::Send(const Contract::Call& call, const std::string& ticket, const std::string& idempotencyKey,
                         nlohmann::json request, AnswerCallback answer) {
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(Job{call, ticket, idempotencyKey, request.is_null() ? std::string() : request.dump(),
                        std::move(answer), _framesEnded});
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
    Contract::Response answer = Exchange(client, job);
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

void HttpTransport::Deliver(AnswerCallback callback, Contract::Response answer, int64_t sentFrame) {
  if (_framesEnded > sentFrame) {
    callback(std::move(answer));
    return;
  }
  // Answered within the frame of the request: wait for the next frame's update.
  _scheduler.AddContinuation(FramePhase::Update,
                             WhileAlive(this, [callback = std::move(callback), answer = std::move(answer)]() mutable {
                               callback(std::move(answer));
                             }));
}

bool HttpTransport::Stopping() {
  std::lock_guard lock(_mutex);
  return _stopping;
}

Contract::Response HttpTransport::Exchange(httplib::Client& client, const Job& job) {
  httplib::Headers headers;
  if (!job.ticket.empty()) headers.emplace("Authorization", "Bearer " + job.ticket);
  if (!job.idempotencyKey.empty()) headers.emplace(std::string(Contract::IDEMPOTENCY_KEY_HEADER), job.idempotencyKey);
  const std::string path = "/v1/" + Contract::PathOf(job.call);
  auto result = client.Post(path.c_str(), headers, job.body, "application/json");
  // The answer was lost on the way (or the request never arrived): a keyed call is safe to send again.
  if (!result && !job.idempotencyKey.empty() && !Stopping()) {
    result = client.Post(path.c_str(), headers, job.body, "application/json");
  }
  if (!result) {
    return Unreachable(fmt::format("cannot reach the game server at {} ({})", _settings.serverUrl,
                                   httplib::to_string(result.error())));
  }
  auto answer = Contract::ReadEnvelope(nlohmann::json::parse(result->body, nullptr, false));
  if (!answer) {
    return Unreachable(fmt::format("the game server at {} answered HTTP {} without the backend's JSON",
                                   _settings.serverUrl, result->status));
  }
  return std::move(*answer);
}

}  // namespace Zorbel::Platform
