#pragma once
// The backend library in-process: each operation runs on the transport's own worker thread, in
// the order of the calls, against the player's own database (SQLite in the data folder); its answer
// is handed back on the main thread at the next frame's update phase, so the game sees the same
// timing as with a network and the frame that sends does no database work. The next frame waits
// only for what is left of the work (nothing, when the operation takes less than a frame).
// Destroying the transport lets the operation in progress finish and drops the answers not yet
// handed back.
#include <filesystem>
#include <memory>

#include "online/sdk/backend_transport.h"
#include "platform/weak_ref.h"
#include "platform/worker_pool.h"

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
  WorkerPool _worker{1};  // last: joined before the rest goes
};

}  // namespace Zorbel::Platform
