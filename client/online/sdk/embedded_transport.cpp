#include "online/sdk/embedded_transport.h"

#include <stdexcept>

#include "platform/engine.h"
#include "server/backend.h"
#include "server/game_content.h"
#include "server/sqlite_storage.h"

namespace Zorbel::Platform {

EmbeddedTransport::EmbeddedTransport(Engine& engine, std::shared_ptr<Zorbel::Server::Backend> backend)
    : _engine(engine), _backend(std::move(backend)) {
  if (!_backend) throw std::invalid_argument("EmbeddedTransport needs a backend");
}

EmbeddedTransport::~EmbeddedTransport() = default;

std::shared_ptr<Zorbel::Server::Backend> EmbeddedTransport::OpenBackend(const std::filesystem::path& databaseFile,
                                                                        const std::filesystem::path& contentFolder) {
  using namespace Zorbel::Server;
  if (databaseFile.has_parent_path()) std::filesystem::create_directories(databaseFile.parent_path());
  auto content = GameContent::Load(contentFolder.string());
  auto storage = std::make_shared<SqliteStorage>(databaseFile.string());
  return std::make_shared<Backend>(std::move(storage), std::move(content), BackendOptions{});
}

void EmbeddedTransport::Send(const Contract::Call& call, const std::string& ticket,
                             const std::string& idempotencyKey, nlohmann::json request, AnswerCallback answer) {
  using namespace Zorbel::Server;
  Response response;
  try {
    response = _backend->Dispatch(call, ticket, request, idempotencyKey);
  } catch (const std::exception& error) {
    response = Response::Failure(ErrorCode::INTERNAL_ERROR, error.what());
  }

  // Delivered at the first update phase of a later frame than this one.
  const int64_t sentFrame = _engine.clock().frameCount();
  _engine.scheduler().AddPerFrameItem(
      FramePhase::Update,
      WhileAlive(this, [this, sentFrame, response = std::move(response), answer = std::move(answer)]() mutable {
        if (_engine.clock().frameCount() <= sentFrame) return true;
        answer(std::move(response));
        return false;
      }));
}

}  // namespace Zorbel::Platform
