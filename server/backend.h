#pragma once
// The backend's one C++ API, used in-process by the client's embedded transport and by the HTTP front.
// Every operation takes JSON values and answers a Response: an error code (0 = success), a report text
// and a JSON value. Each call runs in one storage transaction; nothing is kept between calls, so any
// number of Backend instances (threads or processes) may share one database.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/clock.h"
#include "server/error.h"
#include "server/random_source.h"
#include "server/storage.h"

namespace Zorbel::Server {

class GameContent;
class GameFunctions;

struct BackendOptions {
  bool developerMode = false;                  // the developer functions answer NOT_ALLOWED unless set
  int64_t sessionLifetimeSeconds = 7 * 86400;  // a ticket unused for this long expires
  std::string minVersion;                      // answered by "versionRequest"; empty = the content's value
  std::string currentVersion;
  int conflictRetries = 20;             // times a transaction that lost a race is run again
  int64_t storedAnswerSeconds = 86400;  // an idempotency key's answer is kept at least this long
};

class Backend {
 public:
  Backend(std::shared_ptr<Storage> storage, std::shared_ptr<const GameContent> content, BackendOptions options,
          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(),
          std::shared_ptr<RandomSource> random = std::make_shared<ThreadLocalRandomSource>());
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // {"deviceId": text, "createAccount": bool (optional, default true)}
  //   -> {"playerId", "newlyCreated", "sessionTicket"}
  Response LoginWithDeviceId(const nlohmann::json& request);
  // -> {"loggedIn": bool}; never an error.
  Response IsLoggedIn(std::string_view ticket);
  // {"playerId": text, "keys": [text]} -> {"data": {key: value}}; keys the player lacks are absent.
  Response GetPlayerData(std::string_view ticket, const nlohmann::json& request);
  // {"keys": [text]} -> {"data": {key: value}}
  Response GetTitleData(std::string_view ticket, const nlohmann::json& request);
  // -> {"items": [{"itemId", "itemInstanceId"}]}
  Response GetInventory(std::string_view ticket);
  // -> {"items": [{"itemId", "displayName", "customData"}]}; customData is JSON text holding "Price".
  Response GetCatalog(std::string_view ticket);
  // Calls a server function by name with its argument object (null = none) -> the function's result.
  // With an idempotency key, the answer is stored with the player in the call's own transaction, and
  // a later call with that key answers the stored result without running the function again; the key
  // with other arguments or another function answers IDEMPOTENCY_KEY_REUSED.
  Response CallFunction(std::string_view ticket, std::string_view name, const nlohmann::json& args,
                        std::string_view idempotencyKey = {});

  // One entry for every operation of the protocol.
  // The idempotency key applies to server functions; the other operations change no wealth and ignore it.
  Response Dispatch(const Contract::Call& call, std::string_view ticket, const nlohmann::json& request,
                    std::string_view idempotencyKey = {});

  // For audits and tests: the player's ledger, and the stored balances it must add up to.
  std::vector<LedgerEntry> ReadLedger(const std::string& playerId);
  DataMap ReadPlayerData(const std::string& playerId);
  std::vector<InventoryItem> ReadInventory(const std::string& playerId);

  Storage& GetStorage() { return *_storage; }
  const GameContent& Content() const { return *_content; }
  const BackendOptions& Options() const { return _options; }

 private:
  template <typename Body>
  Response Guard(std::string_view operation, Body&& body);
  // A session found by its ticket, and whether its lifetime is due to be extended.
  struct Session {
    std::string playerId;
    std::string ticketHash;
    bool dueForExtension = false;
  };

  // Runs `body` in a transaction of its own, again when it loses a race; READ runs it on the store's
  // read connections, where it must change nothing.
  enum class Access { WRITE, READ };
  template <typename Body>
  auto InTransaction(Body&& body, Access access = Access::WRITE);
  // Runs read-only `body(tx, playerId)` for the ticket's player; extends the session afterwards when due.
  template <typename Body>
  auto ReadAsPlayer(std::string_view ticket, Body&& body);
  // The ticket's session; WRITE also locks its player (see StorageTransaction::LockPlayer).
  Session FindSession(StorageTransaction& tx, std::string_view ticket, Access access);
  // The ticket's player, locked, with the session extended when due.
  std::string Authenticate(StorageTransaction& tx, std::string_view ticket);

  std::shared_ptr<Storage> _storage;
  std::shared_ptr<const GameContent> _content;
  BackendOptions _options;
  std::shared_ptr<const Clock> _clock;
  std::shared_ptr<RandomSource> _random;
  std::unique_ptr<GameFunctions> _functions;
};

}  // namespace Zorbel::Server
