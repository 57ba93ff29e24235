/*
 * Answers backend calls in-process while keeping the timing of a remote service. Send gives the
 * operation to the worker and registers a per-frame item on the main thread; a promise and its
 * future carry the response from one to the other. OpenBackend builds the backend that the
 * constructor then takes.
 */
#include "online/sdk/embedded_transport.h"

#include <future>
#include <stdexcept>

#include "platform/engine.h"
#include "server/backend.h"
#include "server/game_content.h"
#include "server/sqlite_storage.h"

namespace Zorbel::Platform {

EmbeddedTransport::EmbeddedTransport(Engine& engine, std::shared_ptr<Zorbel::Server::Backend> backend)
    : _engine(engine), _backend(std::move(backend)) {
  // Checked once here, because the worker dereferences the pointer without testing it.
  if (!_backend) throw std::invalid_argument("EmbeddedTransport needs a backend");
}

EmbeddedTransport::~EmbeddedTransport() = default;

std::shared_ptr<Zorbel::Server::Backend> EmbeddedTransport::OpenBackend(const std::filesystem::path& databaseFile,
                                                                        const std::filesystem::path& contentFolder) {
  using namespace Zorbel::Server;
  // A bare file name has no parent path, so there is no folder to create.
  if (databaseFile.has_parent_path()) std::filesystem::create_directories(databaseFile.parent_path());
  // The content is loaded before the storage is constructed, so a failure here leaves the database
  // file untouched.
  auto content = GameContent::Load(contentFolder.string());
  auto storage = std::make_shared<SqliteStorage>(databaseFile.string());
  return std::make_shared<Backend>(std::move(storage), std::move(content), BackendOptions{});
}

namespace {
// One operation against the backend (on the transport's thread).
Zorbel::Server::Response Answer(Zorbel::Server::Backend& backend, const Contract::Call& call, const std::string& ticket,
                                const std::string& idempotencyKey, const nlohmann::json& request) {
  using namespace Zorbel::Server;
  // An exception becomes an ordinary failure response. If it escaped, set_value would be skipped
  // and the waiting main thread would get no response from the future.
  try {
    return backend.Dispatch(call, ticket, request, idempotencyKey);
  } catch (const std::exception& error) {
    return Response::Failure(ErrorCode::INTERNAL_ERROR, error.what());
  }
}
}  // namespace

void EmbeddedTransport::Send(const Contract::Call& call, const std::string& ticket, const std::string& idempotencyKey,
                             nlohmann::json request, AnswerCallback answer) {
  // The backend works on the transport's own thread, in the order of the calls.
  auto answered = std::make_shared<std::promise<Zorbel::Server::Response>>();
  // A shared_future can be copied, unlike a plain future, so the callback that captures it stays
  // copyable.
  std::shared_future<Zorbel::Server::Response> result = answered->get_future().share();
  // The job owns copies of its arguments and a share of the backend, since the caller's references
  // may be gone by the time it runs.
  _worker.Run([backend = _backend, call, ticket, idempotencyKey, request = std::move(request), answered] {
    answered->set_value(Answer(*backend, call, ticket, idempotencyKey, request));
  });

  // Delivered at the first update phase of a later frame than this one; that frame waits only for
  // the part of the work not yet done.
  const int64_t sentFrame = _engine.clock().frameCount();
  _engine.scheduler().AddPerFrameItem(FramePhase::Update, WhileAlive(this, [this, sentFrame, result = std::move(result),
                                                                            answer = std::move(answer)]() mutable {
                                        // Returning true keeps the item registered. A call sent in
                                        // frame 10 is passed over if the item runs in frame 10 and
                                        // is answered in frame 11.
                                        if (_engine.clock().frameCount() <= sentFrame) return true;
                                        // get() blocks until the worker has set the response;
                                        // returning false afterwards ends the item, so the
                                        // callback runs once.
                                        answer(result.get());
                                        return false;
                                      }));
}

}  // namespace Zorbel::Platform
