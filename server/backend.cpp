/*
 * Answers the game's requests by running them as storage transactions and turning the outcome into
 * a Response. An operation checks its arguments first, then enters InTransaction, which reruns the
 * work after a conflict; Guard stands around this and maps exceptions to error codes. Reads for a
 * player go through ReadAsPlayer, which extends the session in a second transaction, while
 * function calls use Authenticate, which locks the player and extends it in the same one. Because
 * work can be rerun, a transaction body must rebuild its results from scratch and leave its
 * lasting effects to the transaction.
 */
#include "server/backend.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <type_traits>

#include <fmt/format.h>

#include "server/arguments.h"
#include "server/crypto.h"
#include "server/game_content.h"
#include "server/game_functions.h"
#include "server/log.h"

namespace Zorbel::Server {
namespace {

// The two key limits are shared by the player-data and title-data requests; lengths are in bytes.
constexpr std::size_t MAX_KEYS = 200;
constexpr std::size_t MAX_KEY_LENGTH = 128;
constexpr std::size_t MAX_DEVICE_ID_LENGTH = 256;
constexpr std::size_t TICKET_BYTES = 32;  // 256 random bits

// The key of a call, checked: empty (none), or 1 to 128 visible ASCII characters.
std::string CheckedIdempotencyKey(std::string_view key) {
  // Bytes above 0x7e fail whether char is signed (they are negative) or unsigned. all_of is true
  // for an empty key, which passes and means that the call has no key.
  const bool visible = std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7f; });
  if (key.size() > Contract::MAX_IDEMPOTENCY_KEY_LENGTH || !visible) {
    throw BackendError(ErrorCode::INVALID_REQUEST, "the Idempotency-Key must be 1 to 128 visible ASCII characters");
  }
  return std::string(key);
}

// The stored answer of a repeated call; a key used for another request is refused.
FunctionResult Replay(const StoredAnswer& stored, const std::string& requestHash, const std::string& function) {
  if (stored.requestHash != requestHash) {
    throw BackendError(
        ErrorCode::IDEMPOTENCY_KEY_REUSED,
        fmt::format("{}: the Idempotency-Key was already used for a request with other arguments", function));
  }
  // The answer was stored as JSON text. Commit is true so that a session extension made earlier in
  // the same transaction is kept, though the function does not run again.
  return FunctionResult{nlohmann::json::parse(stored.answer), true};
}

// The different prefixes keep a device id and a ticket with the same text from sharing a hash. The
// storage calls here are given these hashes, not the plain values.
std::string DeviceHash(const std::string& deviceId) { return Sha256Hex("zorbel-device:" + deviceId); }
std::string TicketHash(std::string_view ticket) { return Sha256Hex("zorbel-ticket:" + std::string(ticket)); }

}  // namespace

// The function table is built from the content, the random source and the options, so it relies on
// those members being declared, and thus initialised, before it. Content and random source are
// dereferenced here and must not be null.
Backend::Backend(std::shared_ptr<Storage> storage, std::shared_ptr<const GameContent> content, BackendOptions options,
                 std::shared_ptr<const Clock> clock, std::shared_ptr<RandomSource> random)
    : _storage(std::move(storage)),
      _content(std::move(content)),
      _options(std::move(options)),
      _clock(std::move(clock)),
      _random(std::move(random)),
      _functions(std::make_unique<GameFunctions>(*_content, *_random, _options)) {}

// Defined here because the header only forward-declares GameFunctions, and unique_ptr needs the
// complete type to delete it.
Backend::~Backend() = default;

// Runs the body and turns its value, or what it throws, into a Response. The std::exception
// handler must stay last: BackendError derives from it and would otherwise lose its code and be
// answered as INTERNAL_ERROR.
template <typename Body>
Response Backend::Guard(std::string_view operation, Body&& body) {
  try {
    return Response::Success(body());
  } catch (const BackendError& e) {
    // A refusal is a normal outcome and is logged at DEBUG; only a fault of the server itself
    // counts as an error.
    Log(e.Code() == ErrorCode::INTERNAL_ERROR ? LogLevel::ERROR : LogLevel::DEBUG, "request_refused",
        {{"operation", operation}, {"code", static_cast<int>(e.Code())}, {"report", e.what()}});
    return Response::Failure(e.Code(), e.what());
  } catch (const StorageUnavailable& e) {
    Log(LogLevel::ERROR, "storage_unavailable", {{"operation", operation}, {"report", e.what()}});
    return Response::Failure(ErrorCode::SERVICE_UNAVAILABLE, "the game's storage is unavailable; try again later");
  } catch (const ContentError& e) {
    Log(LogLevel::ERROR, "content_error", {{"operation", operation}, {"report", e.what()}});
    return Response::Failure(ErrorCode::CONTENT_ERROR, e.what());
  } catch (const std::exception& e) {
    // The details go to the log alone, and the caller gets a fixed text.
    Log(LogLevel::ERROR, "internal_error", {{"operation", operation}, {"report", e.what()}});
    return Response::Failure(ErrorCode::INTERNAL_ERROR, "internal server error");
  }
}

// Returns what the body returned in the attempt that went through. Exceptions other than
// StorageConflict leave at once, without another attempt.
template <typename Body>
auto Backend::InTransaction(Body&& body, Access access) {
  using Result = std::invoke_result_t<Body, StorageTransaction&>;
  for (int attempt = 0;; ++attempt) {
    try {
      // A fresh result for each attempt, so nothing from a conflicted run survives. It is
      // dereferenced after the storage call, which relies on the work having been run.
      std::optional<Result> result;
      const Storage::Work work = [&](StorageTransaction& tx) {
        result.emplace(body(tx));
        // A FunctionResult decides for itself whether its changes are kept; a body with another
        // result type commits whenever it returns.
        if constexpr (std::is_same_v<Result, FunctionResult>) {
          return result->commit;  // a refused batch keeps nothing but still answers
        } else {
          return true;
        }
      };
      if (access == Access::READ) {
        _storage->Read(work);
      } else {
        _storage->Run(work);
      }
      return std::move(*result);
    } catch (const StorageConflict& e) {
      // With 20 retries the body runs at most 21 times: attempts 0 to 19 wait and go round again,
      // and a conflict in attempt 20 gives up. The fixed part of the wait grows from 200 to 4000
      // microseconds.
      if (attempt >= _options.conflictRetries) {
        throw StorageUnavailable(fmt::format("the request kept conflicting with others: {}", e.what()));
      }
      // Back off a little, growing with the attempts, so that racing requests spread out.
      std::this_thread::sleep_for(std::chrono::microseconds(200 * (attempt + 1) + _random->UniformBelow(500)));
    }
  }
}

// Throws NOT_LOGGED_IN for an empty, unknown or expired ticket and PLAYER_NOT_FOUND for a session
// without its player. It only reports that an extension is due; the callers carry it out, since a
// READ transaction may not write.
Backend::Session Backend::FindSession(StorageTransaction& tx, std::string_view ticket, Access access) {
  if (ticket.empty()) throw BackendError(ErrorCode::NOT_LOGGED_IN, "not logged in: no session ticket");
  const int64_t now = _clock->NowSeconds();
  Session found{{}, TicketHash(ticket)};
  // A request that writes holds its player's row from here on, so one player's requests run in turn.
  std::optional<StorageTransaction::LockedSession> session;
  if (access == Access::WRITE) {
    session = tx.FindSessionAndLockPlayer(found.ticketHash, now);
  } else if (auto unlocked = tx.FindSession(found.ticketHash, now)) {
    // Asked before the next line moves the player id out of the pair.
    const bool exists = tx.PlayerExists(unlocked->first);
    session = StorageTransaction::LockedSession{std::move(unlocked->first), unlocked->second, exists};
  }
  if (!session) throw BackendError(ErrorCode::NOT_LOGGED_IN, "not logged in: the session ticket is unknown or expired");
  if (!session->playerExists) throw BackendError(ErrorCode::PLAYER_NOT_FOUND, "the player no longer exists");
  // With the default lifetime of 604800 seconds, the extension falls due when fewer than 302400
  // remain, so a busy ticket does not cause a write on every request.
  found.playerId = std::move(session->playerId);
  // A ticket in use stays valid: once half its lifetime has passed, it is extended to a full one.
  found.dueForExtension = session->expiresAt - now < _options.sessionLifetimeSeconds / 2;
  return found;
}

// The extension belongs to the caller's transaction and is dropped with it when that does not
// commit.
std::string Backend::Authenticate(StorageTransaction& tx, std::string_view ticket) {
  Session session = FindSession(tx, ticket, Access::WRITE);
  if (session.dueForExtension) {
    tx.ExtendSession(session.ticketHash, _clock->NowSeconds() + _options.sessionLifetimeSeconds);
  }
  return std::move(session.playerId);
}

// The read runs first on its own, and a write transaction follows only when the extension is due,
// so most of a session's reads need no write.
template <typename Body>
auto Backend::ReadAsPlayer(std::string_view ticket, Body&& body) {
  // Kept outside the body because the extension below needs it after the read has ended; a rerun
  // overwrites it.
  std::optional<Session> session;
  auto result = InTransaction(
      [&](StorageTransaction& tx) {
        session = FindSession(tx, ticket, Access::READ);
        return body(tx, session->playerId);
      },
      Access::READ);
  if (session->dueForExtension) {
    InTransaction([&](StorageTransaction& tx) {
      tx.ExtendSession(session->ticketHash, _clock->NowSeconds() + _options.sessionLifetimeSeconds);
      // The value is not used, but InTransaction holds the body's result in an optional, which
      // cannot hold void.
      return true;
    });
  }
  return result;
}

// Finds or creates the device's player and opens a new session, in one transaction, so an account
// is not left behind when the session cannot be inserted.
Response Backend::LoginWithDeviceId(const nlohmann::json& request) {
  return Guard("login", [&] {
    Arguments args(request, "login");
    const std::string deviceId = args.String("deviceId", MAX_DEVICE_ID_LENGTH);
    // An empty id would hash like any other, and every client sending one would share a single
    // account.
    if (deviceId.empty()) args.Fail("deviceId", "must not be empty");
    const bool create = request.is_object() && request.contains("createAccount") ? args.Bool("createAccount") : true;
    // Drawn once, before the transaction, so reruns insert the same ticket.
    const std::string ticket = RandomHex(TICKET_BYTES);
    return InTransaction([&](StorageTransaction& tx) {
      const int64_t now = _clock->NowSeconds();
      const std::string deviceHash = DeviceHash(deviceId);
      bool created = false;
      auto playerId = tx.FindPlayerByDevice(deviceHash);
      if (!playerId) {
        if (!create) throw BackendError(ErrorCode::PLAYER_NOT_FOUND, "no account for this device");
        playerId = RandomHex(8);
        // A unique key taken by a racing log-in of the same device makes this a conflict: the retry
        // then finds that account.
        tx.CreatePlayer(*playerId, deviceHash, now);
        created = true;
      }
      tx.DeleteExpiredSessions(now);
      // Only the hash goes to the storage; the plain ticket leaves in the answer below.
      tx.InsertSession(TicketHash(ticket), *playerId, now, now + _options.sessionLifetimeSeconds);
      Log(LogLevel::INFO, "login", {{"playerId", *playerId}, {"newlyCreated", created}});
      return nlohmann::json{{"playerId", *playerId}, {"newlyCreated", created}, {"sessionTicket", ticket}};
    });
  });
}

// Works without Guard and InTransaction: a storage failure or a conflict is answered as not logged
// in, with no retry. It does not extend the session.
Response Backend::IsLoggedIn(std::string_view ticket) {
  if (ticket.empty()) return Response::Success({{"loggedIn", false}});
  try {
    bool found = false;
    _storage->Read([&](StorageTransaction& tx) {
      found = tx.FindSession(TicketHash(ticket), _clock->NowSeconds()).has_value();
      // False because the lookup has nothing to commit.
      return false;
    });
    return Response::Success({{"loggedIn", found}});
  } catch (const std::exception&) {
    return Response::Success({{"loggedIn", false}});
  }
}

// The arguments are checked before the ticket, so a malformed request answers INVALID_REQUEST even
// without a session.
Response Backend::GetPlayerData(std::string_view ticket, const nlohmann::json& request) {
  return Guard("player-data", [&] {
    Arguments args(request, "player-data");
    const auto keys = args.StringArray("keys", MAX_KEYS, MAX_KEY_LENGTH);
    // Presence is tested rather than empty text, so an explicit "" is compared with the session's
    // player like any other id.
    const bool hasPlayerId = request.is_object() && request.contains("playerId");
    const std::string playerId = hasPlayerId ? args.String("playerId", 64) : std::string();
    return ReadAsPlayer(ticket, [&](StorageTransaction& tx, const std::string& self) {
      if (hasPlayerId && playerId != self) {
        throw BackendError(ErrorCode::NOT_ALLOWED, "a session may read only its own player's data");
      }
      // Starting from an object makes an empty result read as {} and not as null.
      nlohmann::json data = nlohmann::json::object();
      for (const auto& [key, value] : tx.ReadData(self, keys)) data[key] = value;
      return nlohmann::json{{"data", std::move(data)}};
    });
  });
}

Response Backend::GetTitleData(std::string_view ticket, const nlohmann::json& request) {
  return Guard("title-data", [&] {
    Arguments args(request, "title-data");
    const auto keys = args.StringArray("keys", MAX_KEYS, MAX_KEY_LENGTH);
    // The values come from the content, not the storage; the transaction serves to check the
    // ticket. Keys without title data are left out of the answer.
    return ReadAsPlayer(ticket, [&](StorageTransaction&, const std::string&) {
      nlohmann::json data = nlohmann::json::object();
      const auto& title = _content->TitleData();
      for (const auto& key : keys) {
        if (auto it = title.find(key); it != title.end()) data[key] = it->second;
      }
      return nlohmann::json{{"data", std::move(data)}};
    });
  });
}

Response Backend::GetInventory(std::string_view ticket) {
  return Guard("inventory", [&] {
    return ReadAsPlayer(ticket, [&](StorageTransaction& tx, const std::string& self) {
      // Starting from an array makes a player without buildings get [] and not null.
      nlohmann::json items = nlohmann::json::array();
      for (const auto& item : tx.ReadInventory(self)) {
        items.push_back({{"itemId", item.itemId}, {"itemInstanceId", item.itemInstanceId}});
      }
      return nlohmann::json{{"items", std::move(items)}};
    });
  });
}

Response Backend::GetCatalog(std::string_view ticket) {
  return Guard("catalog", [&] {
    // Called for its checks and the session extension; the returned id is dropped, and a bad
    // ticket throws before the catalogue is built.
    ReadAsPlayer(ticket, [](StorageTransaction&, const std::string& self) { return self; });
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : _content->Catalog()) {
      // customData is JSON dumped to text, such as {"Price":100}, so the client has to parse it a
      // second time.
      items.push_back({{"itemId", item.itemId},
                       {"displayName", item.displayName},
                       {"customData", nlohmann::json{{"Price", item.price}}.dump()}});
    }
    return nlohmann::json{{"items", std::move(items)}};
  });
}

// Checks the name, the arguments and the key before any storage work, then authenticates, looks
// for a stored answer, runs the function and stores its answer in one transaction.
Response Backend::CallFunction(std::string_view ticket, std::string_view name, const nlohmann::json& args,
                               std::string_view idempotencyKey) {
  const std::string function(name);
  return Guard(function, [&] {
    if (!_functions->Exists(function)) {
      throw BackendError(ErrorCode::UNKNOWN_FUNCTION, fmt::format("unknown server function \"{}\"", function));
    }
    if (_functions->IsDeveloperOnly(function) && !_options.developerMode) {
      throw BackendError(
          ErrorCode::NOT_ALLOWED,
          fmt::format("{} is a developer function; the server does not run in developer mode", function));
    }
    const Arguments arguments(args, function);
    const std::string key = CheckedIdempotencyKey(idempotencyKey);
    // The newline separates the name from the arguments. The library keeps object members sorted,
    // so their order in the request does not change the hash, but 1 and 1.0 dump differently and
    // count as other arguments.
    const std::string requestHash =
        key.empty() ? std::string() : Sha256Hex(fmt::format("zorbel-request:{}\n{}", function, args.dump()));
    return InTransaction([&](StorageTransaction& tx) {
             const std::string playerId = Authenticate(tx, ticket);
             const int64_t now = _clock->NowSeconds();
             // Looked up only after Authenticate has locked the player: of two simultaneous calls
             // with one key, the second waits and then finds the first one's answer.
             if (!key.empty()) {
               if (auto stored = tx.FindStoredAnswer(playerId, key)) return Replay(*stored, requestHash, function);
             }
             FunctionResult result = _functions->Call(function, arguments, tx, playerId, now);
             // A result that does not commit is not stored, so the same key can be tried again.
             // Otherwise the answer commits together with the function's changes, and neither can
             // exist without the other.
             if (!key.empty() && result.commit) {
               // Old answers are cleared only here, when the same player commits another call with
               // a key; by default those older than 86400 seconds go.
               tx.DeleteStoredAnswersBefore(playerId, now - _options.storedAnswerSeconds);
               tx.StoreAnswer(playerId, key, {requestHash, result.value.dump()}, now);
             }
             return result;
           })
        .value;
  });
}

Response Backend::Dispatch(const Contract::Call& call, std::string_view ticket, const nlohmann::json& request,
                           std::string_view idempotencyKey) {
  using Contract::Operation;
  switch (call.operation) {
    case Operation::LOGIN:
      return LoginWithDeviceId(request);
    case Operation::IS_LOGGED_IN:
      return IsLoggedIn(ticket);
    case Operation::PLAYER_DATA:
      return GetPlayerData(ticket, request);
    case Operation::TITLE_DATA:
      return GetTitleData(ticket, request);
    case Operation::INVENTORY:
      return GetInventory(ticket);
    case Operation::CATALOG:
      return GetCatalog(ticket);
    case Operation::FUNCTION:
      return CallFunction(ticket, call.function, request, idempotencyKey);
  }
  // Reached only when the operation holds a value outside the enumeration, since each named one
  // returns above.
  return Response::Failure(ErrorCode::UNKNOWN_FUNCTION, fmt::format("unknown operation \"{}\"", CallName(call)));
}

// This read and the two below take a player id without a ticket and run outside Guard, so storage
// errors reach the caller as exceptions.
std::vector<LedgerEntry> Backend::ReadLedger(const std::string& playerId) {
  return InTransaction([&](StorageTransaction& tx) { return tx.ReadLedger(playerId); }, Access::READ);
}

DataMap Backend::ReadPlayerData(const std::string& playerId) {
  return InTransaction([&](StorageTransaction& tx) { return tx.ReadAllData(playerId); }, Access::READ);
}

std::vector<InventoryItem> Backend::ReadInventory(const std::string& playerId) {
  return InTransaction([&](StorageTransaction& tx) { return tx.ReadInventory(playerId); }, Access::READ);
}

}  // namespace Zorbel::Server
