// Fuzzes the HTTP front's request handling: an input is the byte stream of one client connection
// (request lines, headers, chunked and sized bodies, pipelined requests), parsed under the front's
// limits exactly as a connection reads it and answered by the front's request handler over a real
// backend. The text "$TICKET" in an input stands for a logged-in player's session ticket, so the
// routes behind a session are reached too. The first byte sets how many bytes each read hands the
// parser, as a network splits a stream. Any answer is fine; a crash, a sanitizer report, an answer
// outside the envelope or a ledger that no longer explains the balances is a fault.
#include <stdlib.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "server/backend.h"
#include "server/game_content.h"
#include "server/http_request_handler.h"
#include "server/ledger_audit.h"
#include "server/log.h"
#include "server/sqlite_storage.h"

using namespace Zorbel::Server;

namespace {

constexpr std::size_t MAX_BODY = 4096;
constexpr int MAX_REQUESTS = 8;

struct World {
  std::shared_ptr<Storage> storage;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<HttpRequestHandler> handler;
  std::string ticket;
};

World& TheWorld() {
  static World world = [] {
    SetLogLevel(LogLevel::OFF);
    static char dir[] = "/tmp/zorbel-http-fuzz-XXXXXX";
    if (!mkdtemp(dir)) abort();
    std::atexit([] { std::system((std::string("rm -rf ") + dir).c_str()); });
    World w;
    w.storage = std::make_shared<SqliteStorage>(std::string(dir) + "/fuzz.db");
    BackendOptions options;
    options.developerMode = true;
    w.backend = std::make_unique<Backend>(w.storage, GameContent::Load(ZORBEL_CONTENT_DIR), options);
    w.handler = std::make_unique<HttpRequestHandler>(*w.backend);
    w.ticket = w.backend->LoginWithDeviceId({{"deviceId", "http-fuzz-device"}}).value["sessionTicket"];
    return w;
  }();
  return world;
}

std::string WithTicket(std::string stream, const std::string& ticket) {
  constexpr std::string_view PLACEHOLDER = "$TICKET";
  for (auto at = stream.find(PLACEHOLDER); at != std::string::npos; at = stream.find(PLACEHOLDER, at + ticket.size())) {
    stream.replace(at, PLACEHOLDER.size(), ticket);
  }
  return stream;
}

void CheckAnswer(const HttpResponse& response) {
  const auto body = nlohmann::json::parse(response.body(), nullptr, false);
  const bool health = body.is_object() && body.contains("status");
  const auto envelope = Zorbel::Contract::ReadEnvelope(body);
  if (!health && !envelope) {
    std::fprintf(stderr, "an answer outside the envelope: %s\n", response.body().c_str());
    abort();
  }
  if (envelope && envelope->code == Zorbel::Contract::ErrorCode::INTERNAL_ERROR) {
    std::fprintf(stderr, "internal error: %s\n", envelope->report.c_str());
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  World& world = TheWorld();
  const std::size_t step = 1 + data[0] % 64;
  const std::string stream = WithTicket(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), world.ticket);
  std::size_t offset = 0;    // bytes the parser has taken
  std::size_t received = 0;  // bytes "arrived" so far; a read adds `step` more
  for (int request = 0; request < MAX_REQUESTS && offset < stream.size(); ++request) {
    HttpRequestParser parser;
    LimitParser(parser, MAX_BODY);
    while (!parser.is_done()) {
      if (received == offset) {
        if (received == stream.size()) return 0;  // the client left mid-request: the front closes
        received = std::min(received + step, stream.size());
      }
      boost::beast::error_code error;
      offset += parser.put(boost::asio::buffer(stream.data() + offset, received - offset), error);
      if (error == boost::beast::http::error::need_more) {
        // Nothing more can be taken from what has arrived: the next read brings more.
        if (received == stream.size()) return 0;
        received = std::min(received + step, stream.size());
        continue;
      }
      if (error) return 0;  // the front answers 400 or 413 and closes
    }
    const HttpRequest message = parser.release();
    CheckAnswer(world.handler->Handle(message));
    if (!message.keep_alive()) break;
  }
  // The audit reads the whole ledger, which grows with every input: check it now and then.
  static unsigned runs = 0;
  if (++runs % 512 == 0 && !AuditAll(*world.storage).empty()) abort();
  return 0;
}
