#pragma once
// Storage behind one interface. A transaction is the unit of every request: it is either committed
// whole or rolled back whole (when it is destroyed without Commit). Implementations: SqliteStorage and
// PostgresStorage; both run their versioned schema migrations when they open.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/protocol.h"

namespace Zorbel::Server {

// A transaction lost a race with another one (a busy database, a serialisation failure, a unique key
// taken meanwhile); the caller may run the whole request again.
class StorageConflict : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database cannot be reached or fails; the request answers "service unavailable".
class StorageUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Contract::InventoryItem;

// One change of a player's coins, spins or experience.
struct LedgerEntry {
  std::string playerId;
  std::string function;      // the server function (or operation) that made the change
  std::string currency;      // "coins", "spins" or "xp"
  std::string delta;         // signed decimal integer
  std::string balanceAfter;  // decimal integer
  int64_t at = 0;            // seconds since 1970
};

using DataMap = std::map<std::string, std::string>;

// The answer kept for an Idempotency-Key: what the request was (a hash of its function and arguments)
// and the answer's value as JSON text.
struct StoredAnswer {
  std::string requestHash;
  std::string answer;
};

class StorageTransaction {
 public:
  virtual ~StorageTransaction() = default;

  // Accounts. Devices are known only by the hash of their id.
  virtual std::optional<std::string> FindPlayerByDevice(const std::string& deviceHash) = 0;
  virtual void CreatePlayer(const std::string& playerId, const std::string& deviceHash, int64_t now) = 0;
  virtual bool PlayerExists(const std::string& playerId) = 0;
  virtual std::vector<std::string> ListPlayers() = 0;
  // Holds the player's row until the end of the transaction so that requests of one player run one
  // after the other; false when there is no such player.
  virtual bool LockPlayer(const std::string& playerId) = 0;

  // Player data: string keys to string values.
  virtual DataMap ReadData(const std::string& playerId, const std::vector<std::string>& keys) = 0;
  virtual DataMap ReadAllData(const std::string& playerId) = 0;
  virtual void WriteData(const std::string& playerId, const std::string& key, const std::string& value) = 0;
  // Writes several keys at once; a store may do it in one statement.
  virtual void WriteData(const std::string& playerId, const DataMap& values) {
    for (const auto& [key, value] : values) WriteData(playerId, key, value);
  }
  virtual void DeleteData(const std::string& playerId, const std::string& key) = 0;
  virtual void DeleteAllData(const std::string& playerId) = 0;

  // Inventory: one row per building the player owns.
  virtual std::vector<InventoryItem> ReadInventory(const std::string& playerId) = 0;
  virtual void AddInventoryItem(const std::string& playerId, const InventoryItem& item, int64_t now) = 0;
  virtual bool RemoveInventoryItem(const std::string& playerId, const std::string& instanceId) = 0;
  virtual void DeleteInventory(const std::string& playerId) = 0;

  // Ledger, in the order of writing.
  virtual void AppendLedger(const LedgerEntry& entry) = 0;
  virtual std::vector<LedgerEntry> ReadLedger(const std::string& playerId) = 0;

  // Sessions, known only by the hash of their ticket.
  virtual void InsertSession(const std::string& ticketHash, const std::string& playerId, int64_t now,
                             int64_t expiresAt) = 0;
  // The player of an unexpired session and its expiry time.
  virtual std::optional<std::pair<std::string, int64_t>> FindSession(const std::string& ticketHash, int64_t now) = 0;
  virtual void ExtendSession(const std::string& ticketHash, int64_t expiresAt) = 0;
  // FindSession and then LockPlayer of its player; `playerExists` false when the player is gone. A store
  // may do both in one statement.
  struct LockedSession {
    std::string playerId;
    int64_t expiresAt = 0;
    bool playerExists = false;
  };
  virtual std::optional<LockedSession> FindSessionAndLockPlayer(const std::string& ticketHash, int64_t now) {
    auto session = FindSession(ticketHash, now);
    if (!session) return std::nullopt;
    const bool exists = LockPlayer(session->first);
    return LockedSession{std::move(session->first), session->second, exists};
  }
  virtual void DeleteExpiredSessions(int64_t now) = 0;

  // Answers kept for idempotency keys, per player; a key is stored at most once per player (a second
  // store of the same key is a StorageConflict).
  virtual std::optional<StoredAnswer> FindStoredAnswer(const std::string& playerId, const std::string& key) = 0;
  virtual void StoreAnswer(const std::string& playerId, const std::string& key, const StoredAnswer& answer,
                           int64_t now) = 0;
  virtual void DeleteStoredAnswersBefore(const std::string& playerId, int64_t before) = 0;

  virtual void Commit() = 0;
};

// How much an acknowledged (committed) request survives.
enum class Durability {
  PROCESS_CRASH,  // a crash of the server process; a crash of the machine may lose the last commits
  MACHINE_CRASH,  // a crash of the machine too: every commit reaches the disk before it is acknowledged
};

class Storage {
 public:
  // One unit of work in a transaction: answers whether to commit it (false: roll back, no error).
  using Work = std::function<bool(StorageTransaction&)>;

  virtual ~Storage() = default;
  virtual std::unique_ptr<StorageTransaction> Begin() = 0;
  // Runs `work` all-or-nothing and returns once it is committed (or rolled back); an exception of
  // `work` rolls it back and is rethrown here. The default is one transaction of its own; a store
  // may commit several callers' work together, each still all-or-nothing.
  virtual void Run(const Work& work) {
    auto tx = Begin();
    if (work(*tx)) tx->Commit();
  }
  // Runs read-only `work` on one consistent view of the committed data and returns its outcome;
  // nothing it does is kept (a store may refuse its writes). The default runs it like Run; a store
  // may give reads connections of their own so that they never wait for the writes.
  virtual void Read(const Work& work) { Run(work); }
  // The highest schema version applied.
  virtual int SchemaVersion() = 0;
  // "sqlite" or "postgres".
  virtual std::string Kind() const = 0;
  // Whether a trivial query succeeds now.
  virtual bool Healthy() = 0;
};

// One step of the schema: applied once, in version order, inside its own transaction.
struct Migration {
  int version;
  std::string description;
  std::vector<std::string> statements;
};

}  // namespace Zorbel::Server
