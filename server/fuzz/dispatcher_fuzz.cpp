// Fuzzes the backend's dispatcher: the first line of an input names the operation ("functions/doSpin",
// "player-data", ...), the rest is its JSON body, as the HTTP front would pass them. Any answer is fine;
// a crash, a sanitizer report or a ledger that no longer explains the balances is a fault.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "server/backend.h"
#include "server/game_content.h"
#include "server/ledger_audit.h"
#include "server/log.h"
#include "server/sqlite_storage.h"

using namespace Zorbel::Server;

namespace {

struct World {
  std::shared_ptr<Storage> storage;
  std::unique_ptr<Backend> backend;
  std::string ticket;
};

World& TheWorld() {
  static World world = [] {
    SetLogLevel(LogLevel::OFF);
    static char dir[] = "/tmp/zorbel-fuzz-XXXXXX";
    if (!mkdtemp(dir)) abort();
    std::atexit([] { std::system((std::string("rm -rf ") + dir).c_str()); });
    World w;
    w.storage = std::make_shared<SqliteStorage>(std::string(dir) + "/fuzz.db");
    BackendOptions options;
    options.developerMode = true;  // the cheats are part of the surface
    w.backend = std::make_unique<Backend>(w.storage, GameContent::Load(ZORBEL_CONTENT_DIR), options);
    w.ticket = w.backend->LoginWithDeviceId({{"deviceId", "fuzz-device"}}).value["sessionTicket"];
    return w;
  }();
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string operation = input.substr(0, newline);
  const std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  nlohmann::json request = body.empty() ? nlohmann::json(nullptr) : nlohmann::json::parse(body, nullptr, false);
  const auto call = Zorbel::Contract::CallAt(operation);
  if (request.is_discarded() || !call) return 0;
  const Response answer = world.backend->Dispatch(*call, world.ticket, request);
  if (answer.code == ErrorCode::INTERNAL_ERROR) {
    std::fprintf(stderr, "internal error for %s: %s\n", operation.c_str(), answer.report.c_str());
    abort();
  }
  // The audit reads the whole ledger, which grows with every input: check it now and then.
  static unsigned runs = 0;
  if (++runs % 512 == 0 && !AuditAll(*world.storage).empty()) abort();
  return 0;
}
