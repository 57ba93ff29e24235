#pragma once
// The backend library in-process: each operation runs at once against the player's own database
// (SQLite in the data folder) and its answer is handed back on the next frame's update phase, so
// the game sees the same timing as with a network.
#include <filesystem>
#include <memory>

#include "online/sdk/backend_transport.h"
#include "platform/weak_ref.h"

namespace Zorbel::Server {
class Backend;
}

namespace Zorbel::Platform {

class Engine;

class EmbeddedTransport : public BackendTransport, public Object {
 public:
  // `engine` delivers the answers and must outlive the transport.
  EmbeddedTransport(Engine& engine, std::shared_ptr<Zorbel::Server::Backend> backend);
  ~EmbeddedTransport() override;

  // A backend over the SQLite file `databaseFile` (created when absent) and the content folder's
  // tables. Throws std::runtime_error naming the file or table that cannot be read.
  static std::shared_ptr<Zorbel::Server::Backend> OpenBackend(const std::filesystem::path& databaseFile,
                                                              const std::filesystem::path& contentFolder);

  void Send(const Contract::Call& call, const std::string& ticket, const std::string& idempotencyKey,
            nlohmann::json request, AnswerCallback answer) override;

 private:
  Engine& _engine;
  std::shared_ptr<Zorbel::Server::Backend> _backend;
};

}  // namespace Zorbel::Platform
