/*
 * Runs each storage transaction on a pooled libpqxx connection. Begin takes a connection from the
 * pool, or opens one while there is room, and wraps it in a transaction object that hands it back
 * when destroyed; handing back null frees the slot instead. Queries go through one Exec, which
 * prepares a statement on its first use per connection and turns libpqxx errors into
 * StorageConflict or StorageUnavailable. Ledger rows are held back in the transaction and sent
 * with other work, at the latest by Commit. The constructor migrates the schema before the storage
 * can be used, and transactions must end before the storage does, because they return their
 * connection to it.
 */
#include "server/postgres_storage.h"

#include "server/postgres_arrays.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <unordered_map>

#include <pqxx/pqxx>
#include <sched.h>

namespace Zorbel::Server {

// One pooled connection and the statements prepared on it. The server parses and plans a prepared
// statement once per connection instead of once per query. Statements are known by the address of
// their SQL text, which is always a literal of this file.
struct PgConnection {
  explicit PgConnection(const std::string& connectionString) : connection(connectionString) {}

  // The key is the pointer, not the text, so sql must stay at its address with its content
  // unchanged for as long as the connection lives. A string built at run time would break this.
  const std::string& PreparedName(const char* sql) {
    auto [it, added] = prepared.try_emplace(sql);
    if (added) {
      // The new entry is already counted and entries are never removed, so names do not repeat on
      // a connection: the first is zorbel_1, the second zorbel_2.
      it->second = fmt::format("zorbel_{}", prepared.size());
      connection.prepare(it->second, sql);
    }
    return it->second;
  }

  pqxx::connection connection;
  std::unordered_map<const char*, std::string> prepared;
};

namespace {

// Turns libpqxx's errors into the storage's two kinds.
[[noreturn]] void Rethrow(const std::string& what) {
  // Call this only from inside a catch block: the bare throw raises the exception being handled
  // once more so that its type can be sorted here. The more specific classes must come before
  // sql_error and failure, their bases, or those would catch them first. An exception that is not
  // a pqxx::failure, such as std::bad_alloc, passes through unchanged.
  try {
    throw;
  } catch (const pqxx::serialization_failure& e) {
    throw StorageConflict(fmt::format("{}: {}", what, e.what()));
  } catch (const pqxx::deadlock_detected& e) {
    throw StorageConflict(fmt::format("{}: {}", what, e.what()));
  } catch (const pqxx::unique_violation& e) {
    // A taken unique key usually means that another request inserted the same row first, so it
    // counts as a conflict like a deadlock does.
    throw StorageConflict(fmt::format("{}: {}", what, e.what()));
  } catch (const pqxx::broken_connection& e) {
    throw StorageUnavailable(fmt::format("{}: the database connection was lost: {}", what, e.what()));
  } catch (const pqxx::sql_error& e) {
    throw StorageUnavailable(fmt::format("{}: {}", what, e.what()));
  } catch (const pqxx::failure& e) {
    throw StorageUnavailable(fmt::format("{}: {}", what, e.what()));
  }
}

// Writes the ledger rows given as six array parameters ($1 to $6, one element per row), in their order.
#define LEDGER_INSERT                                                                                \
  "INSERT INTO ledger (player_id, function, currency, delta, balance_after, at) "                    \
  "SELECT p, f, c, d, b, a FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::text[], " \
  "$6::bigint[]) WITH ORDINALITY AS t (p, f, c, d, b, a, n) ORDER BY n"

// The cores this process may run on (its affinity: taskset, a container's CPU set), else the machine's.
int UsableCores() {
  // The result is at least 1 on both paths; hardware_concurrency may return 0 when it cannot tell.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

// One open transaction and the connection it has on loan. It begins in the constructor, and
// without a Commit the destructor aborts it. The destructor then gives the connection back through
// the release callback, or null when the connection can no longer be used.
class PostgresTransaction : public StorageTransaction {
 public:
  PostgresTransaction(std::unique_ptr<PgConnection> connection,
                      std::function<void(std::unique_ptr<PgConnection>)> release)
      : _connection(std::move(connection)), _release(std::move(release)) {
    try {
      _work = std::make_unique<pqxx::work>(_connection->connection);
    } catch (const pqxx::broken_connection& e) {
      // A pooled connection that died while idle (a database restart, say): drop it; the request runs
      // again on a new one.
      Drop();
      throw StorageConflict(fmt::format("a pooled database connection was lost: {}", e.what()));
    } catch (...) {
      // Whatever went wrong, the slot must go back before the exception leaves, or the pool would
      // count this connection for ever.
      Drop();
      Rethrow("begin");
    }
  }
  ~PostgresTransaction() override {
    try {
      // The work refers to the connection, so it has to end before the connection goes back to the
      // pool, where another thread may take it at once.
      _work.reset();  // aborts when not committed
    } catch (...) {
      _broken = true;
    }
    // Passing null makes Release count one connection less, so that a later Acquire can open a new
    // one in its place.
    if (_broken || !_connection->connection.is_open()) _connection.reset();
    _release(std::move(_connection));
  }

  // Runs one statement with its arguments as $1, $2 and so on, in order. The first use of a
  // statement on a connection also prepares it.
  template <typename... Args>
  pqxx::result Exec(const char* sql, Args&&... args) {
    try {
      return _work->exec_prepared(_connection->PreparedName(sql), std::forward<Args>(args)...);
    } catch (const pqxx::broken_connection&) {
      // Set before Rethrow, which does not return; the destructor reads it to decide whether the
      // connection may be pooled again.
      _broken = true;
      Rethrow("query");
    } catch (...) {
      Rethrow("query");
    }
  }

  std::optional<std::string> FindPlayerByDevice(const std::string& deviceHash) override {
    auto r = Exec("SELECT player_id FROM players WHERE device_hash = $1", deviceHash);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
  }
  // When two requests register the same device at once, the unique device_hash lets one insert
  // through and the other ends in StorageConflict.
  void CreatePlayer(const std::string& playerId, const std::string& deviceHash, int64_t now) override {
    Exec("INSERT INTO players (player_id, device_hash, created_at) VALUES ($1, $2, $3)", playerId, deviceHash, now);
  }
  bool PlayerExists(const std::string& playerId) override {
    return !Exec("SELECT 1 FROM players WHERE player_id = $1", playerId).empty();
  }
  std::vector<std::string> ListPlayers() override {
    std::vector<std::string> out;
    for (const auto& row : Exec("SELECT player_id FROM players ORDER BY created_at, player_id")) {
      out.push_back(row[0].as<std::string>());
    }
    return out;
  }
  // The row lock lasts until the transaction ends, so a second request for the same player waits
  // here. False means that there is no such player, and then nothing is locked.
  bool LockPlayer(const std::string& playerId) override {
    return !Exec("SELECT 1 FROM players WHERE player_id = $1 FOR UPDATE", playerId).empty();
  }

  DataMap ReadData(const std::string& playerId, const std::vector<std::string>& keys) override {
    DataMap out;
    for (const auto& key : keys) {
      auto r = Exec("SELECT value FROM player_data WHERE player_id = $1 AND key = $2", playerId, key);
      // A key without a row is left out of the map, which lets the caller tell it from an empty
      // value.
      if (!r.empty()) out[key] = r[0][0].as<std::string>();
    }
    return out;
  }
  DataMap ReadAllData(const std::string& playerId) override {
    DataMap out;
    for (const auto& row : Exec("SELECT key, value FROM player_data WHERE player_id = $1", playerId)) {
      out[row[0].as<std::string>()] = row[1].as<std::string>();
    }
    return out;
  }
  // One statement (one round trip) for all the keys: their names and values go as two array parameters.
  // The ledger rows waiting to be written go in the same statement.
  void WriteData(const std::string& playerId, const DataMap& values) override {
    // With nothing to write, pending ledger rows stay pending for a later call or the commit.
    if (values.empty()) return;
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    for (const auto& [key, value] : values) {
      keys.push_back(key);
      texts.push_back(value);
    }
    // Without ledger rows a shorter statement does the job; the two texts are prepared separately,
    // each under its own name.
    if (_ledger.Empty()) {
      Exec(
          "INSERT INTO player_data (player_id, key, value) "
          "SELECT $1, k, v FROM unnest($2::text[], $3::text[]) AS t (k, v) "
          "ON CONFLICT (player_id, key) DO UPDATE SET value = EXCLUDED.value",
          playerId, ArrayLiteral(keys), ArrayLiteral(texts));
      return;
    }
    const PendingLedger::Columns rows = _ledger.Take();
    // LEDGER_INSERT takes $1 to $6, so the parameters of the data part start at $7, and a new
    // ledger column would shift them. PostgreSQL runs an INSERT inside WITH to its end even though
    // the main statement never reads from it.
    Exec("WITH ledger_rows AS (" LEDGER_INSERT
         ") "
         "INSERT INTO player_data (player_id, key, value) "
         "SELECT $7, k, v FROM unnest($8::text[], $9::text[]) AS t (k, v) "
         "ON CONFLICT (player_id, key) DO UPDATE SET value = EXCLUDED.value",
         rows.players, rows.functions, rows.currencies, rows.deltas, rows.balances, rows.times, playerId,
         ArrayLiteral(keys), ArrayLiteral(texts));
  }
  // Leaves pending ledger rows alone; the overload for a map, ReadLedger and Commit are what send
  // them.
  void WriteData(const std::string& playerId, const std::string& key, const std::string& value) override {
    Exec(
        "INSERT INTO player_data (player_id, key, value) VALUES ($1, $2, $3) "
        "ON CONFLICT (player_id, key) DO UPDATE SET value = EXCLUDED.value",
        playerId, key, value);
  }
  void DeleteData(const std::string& playerId, const std::string& key) override {
    Exec("DELETE FROM player_data WHERE player_id = $1 AND key = $2", playerId, key);
  }
  void DeleteAllData(const std::string& playerId) override {
    Exec("DELETE FROM player_data WHERE player_id = $1", playerId);
  }

  std::vector<InventoryItem> ReadInventory(const std::string& playerId) override {
    std::vector<InventoryItem> out;
    for (const auto& row :
         Exec("SELECT instance_id, item_id FROM inventory WHERE player_id = $1 ORDER BY seq", playerId)) {
      // The item id goes first in InventoryItem, while the query returns the instance id first,
      // hence the swapped column numbers.
      out.push_back({row[1].as<std::string>(), row[0].as<std::string>()});
    }
    return out;
  }
  void AddInventoryItem(const std::string& playerId, const InventoryItem& item, int64_t now) override {
    Exec("INSERT INTO inventory (instance_id, player_id, item_id, acquired_at) VALUES ($1, $2, $3, $4)",
         item.itemInstanceId, playerId, item.itemId, now);
  }
  // Matching the player as well as the instance keeps one player from removing another's item;
  // such a call deletes nothing and returns false.
  bool RemoveInventoryItem(const std::string& playerId, const std::string& instanceId) override {
    return Exec("DELETE FROM inventory WHERE player_id = $1 AND instance_id = $2", playerId, instanceId)
               .affected_rows() > 0;
  }
  void DeleteInventory(const std::string& playerId) override {
    Exec("DELETE FROM inventory WHERE player_id = $1", playerId);
  }

  // Kept until the next data write, a ledger read or the commit, whichever comes first.
  void AppendLedger(const LedgerEntry& e) override { _ledger.Add(e); }
  std::vector<LedgerEntry> ReadLedger(const std::string& playerId) override {
    // The rows still held in memory must reach the table first, or the query would miss what this
    // transaction has appended.
    FlushLedger();
    std::vector<LedgerEntry> out;
    for (const auto& row : Exec("SELECT function, currency, delta, balance_after, at FROM ledger "
                                "WHERE player_id = $1 ORDER BY entry_id",
                                playerId)) {
      out.push_back({playerId, row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                     row[3].as<std::string>(), row[4].as<int64_t>()});
    }
    return out;
  }

  void InsertSession(const std::string& ticketHash, const std::string& playerId, int64_t now,
                     int64_t expiresAt) override {
    Exec("INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) VALUES ($1, $2, $3, $4)", ticketHash,
         playerId, now, expiresAt);
  }
  // A session ends at the instant expires_at: one with expires_at 100 is found at now = 99 but not
  // at now = 100. DeleteExpiredSessions uses the matching <=, so it never removes a session that
  // this query would still find.
  std::optional<std::pair<std::string, int64_t>> FindSession(const std::string& ticketHash, int64_t now) override {
    auto r =
        Exec("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1 AND expires_at > $2", ticketHash, now);
    if (r.empty()) return std::nullopt;
    return std::make_pair(r[0][0].as<std::string>(), r[0][1].as<int64_t>());
  }
  // One round trip for the session and the player's lock; when no row comes back, the two steps apart
  // tell an unknown ticket from a player that is gone.
  std::optional<LockedSession> FindSessionAndLockPlayer(const std::string& ticketHash, int64_t now) override {
    // FOR UPDATE OF p locks the player's row alone; the session row is read but not locked.
    auto r = Exec(
        "SELECT s.player_id, s.expires_at FROM sessions s JOIN players p ON p.player_id = s.player_id "
        "WHERE s.ticket_hash = $1 AND s.expires_at > $2 FOR UPDATE OF p",
        ticketHash, now);
    if (r.empty()) return StorageTransaction::FindSessionAndLockPlayer(ticketHash, now);
    return LockedSession{r[0][0].as<std::string>(), r[0][1].as<int64_t>(), true};
  }
  void ExtendSession(const std::string& ticketHash, int64_t expiresAt) override {
    Exec("UPDATE sessions SET expires_at = $1 WHERE ticket_hash = $2", expiresAt, ticketHash);
  }
  void DeleteExpiredSessions(int64_t now) override { Exec("DELETE FROM sessions WHERE expires_at <= $1", now); }

  std::optional<StoredAnswer> FindStoredAnswer(const std::string& playerId, const std::string& key) override {
    auto r = Exec("SELECT request_hash, answer FROM idempotency_keys WHERE player_id = $1 AND idempotency_key = $2",
                  playerId, key);
    if (r.empty()) return std::nullopt;
    return StoredAnswer{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
  }
  // A plain insert, with no ON CONFLICT: a second answer for the same player and key violates the
  // primary key and comes out as StorageConflict, so the first answer is never overwritten.
  void StoreAnswer(const std::string& playerId, const std::string& key, const StoredAnswer& answer,
                   int64_t now) override {
    Exec(
        "INSERT INTO idempotency_keys (player_id, idempotency_key, request_hash, answer, created_at) "
        "VALUES ($1, $2, $3, $4, $5)",
        playerId, key, answer.requestHash, answer.answer, now);
  }
  // An answer created exactly at `before` is kept.
  void DeleteStoredAnswersBefore(const std::string& playerId, int64_t before) override {
    Exec("DELETE FROM idempotency_keys WHERE player_id = $1 AND created_at < $2", playerId, before);
  }

  void Commit() override {
    // Must come before the commit, since rows still in memory would otherwise be lost with this
    // object.
    FlushLedger();
    try {
      _work->commit();
    } catch (const pqxx::in_doubt_error& e) {
      _broken = true;
      // The connection broke while the commit was under way, so the database may or may not have
      // applied it. It is reported as unavailable and not as a conflict, because running the work
      // again could apply it twice.
      throw StorageUnavailable(fmt::format("commit in doubt: {}", e.what()));
    } catch (const pqxx::broken_connection&) {
      _broken = true;
      Rethrow("commit");
    } catch (...) {
      Rethrow("commit");
    }
  }

 private:
  // Gives the pool its slot back without the connection (the destructor does not run after a throwing
  // constructor).
  void Drop() {
    // The connection is closed before its slot is given up, so a waiting thread that opens a
    // replacement does not go over the pool's count.
    _connection.reset();
    _release(nullptr);
  }

  // Sends the pending rows on their own, for when no data write has carried them along. With none
  // pending it costs no round trip.
  void FlushLedger() {
    if (_ledger.Empty()) return;
    const PendingLedger::Columns rows = _ledger.Take();
    Exec(LEDGER_INSERT, rows.players, rows.functions, rows.currencies, rows.deltas, rows.balances, rows.times);
  }

  // Declared before _work, so if the constructor throws, the work is destroyed while its
  // connection object is still there.
  std::unique_ptr<PgConnection> _connection;
  std::function<void(std::unique_ptr<PgConnection>)> _release;
  std::unique_ptr<pqxx::work> _work;
  PendingLedger _ledger;
  // Set once the connection has failed in a query, a commit or the abort; it is never cleared, and
  // it keeps the connection out of the pool.
  bool _broken = false;
};

// A capacity below 1 is raised to 1, since with 0 Acquire would wait for ever. Migrate opens its
// own connection, so a database that cannot be reached shows up here as StorageUnavailable and not
// at the first request.
PostgresStorage::PostgresStorage(const std::string& connectionString, int poolSize, Durability durability)
    : _connectionString(connectionString), _capacity(poolSize < 1 ? 1 : poolSize), _durability(durability) {
  Migrate();
}

// With 1 core the result is 8, with 2 cores 16, and with 12 cores 96 is cut to 64.
int PostgresStorage::DefaultPoolSize() { return std::clamp(8 * UsableCores(), 8, 64); }

// Defaulted here and not in the header because destroying the idle connections needs the full
// PgConnection type.
PostgresStorage::~PostgresStorage() = default;

std::unique_ptr<PgConnection> PostgresStorage::Connect() {
  try {
    auto connection = std::make_unique<PgConnection>(_connectionString);
    if (_durability == Durability::PROCESS_CRASH) {
      // The SET runs outside a transaction block, so it holds for the whole life of the connection
      // and no rollback can undo it.
      pqxx::nontransaction(connection->connection).exec("SET synchronous_commit = off");
    }
    return connection;
  } catch (const std::exception& e) {
    throw StorageUnavailable(fmt::format("cannot connect to PostgreSQL: {}", e.what()));
  }
}

// Waits until a connection is idle or there is room for one more, and prefers an idle one, the
// most recently returned. There is no time limit: with all connections lent, the caller sleeps
// until Release wakes it.
std::unique_ptr<PgConnection> PostgresStorage::Acquire() {
  std::unique_lock lock(_mutex);
  _available.wait(lock, [&] { return !_idle.empty() || _open < _capacity; });
  if (!_idle.empty()) {
    auto connection = std::move(_idle.back());
    _idle.pop_back();
    return connection;
  }
  // The slot is claimed before the lock is dropped, so threads that connect at the same time
  // cannot exceed the capacity together. Connecting is slow, and holding the lock meanwhile would
  // block each Acquire and Release.
  ++_open;
  lock.unlock();
  try {
    return Connect();
  } catch (...) {
    lock.lock();
    // The claimed slot is given back and a waiter woken, as it may have been waiting for just this
    // slot.
    --_open;
    _available.notify_one();
    throw;
  }
}

void PostgresStorage::Release(std::unique_ptr<PgConnection> connection) {
  std::lock_guard lock(_mutex);
  if (connection) {
    _idle.push_back(std::move(connection));
  } else {
    --_open;  // a broken connection is dropped; the next Acquire opens a fresh one
  }
  // Needed in both cases: a waiter can go on with an idle connection as well as with a free slot.
  _available.notify_one();
}

// If the transaction fails to begin, its constructor has already returned the slot. The callback
// holds a plain pointer to this storage, so the storage must outlive its transactions.
std::unique_ptr<StorageTransaction> PostgresStorage::Begin() {
  auto connection = Acquire();
  return std::make_unique<PostgresTransaction>(std::move(connection),
                                               [this](std::unique_ptr<PgConnection> c) { Release(std::move(c)); });
}

void PostgresStorage::Migrate() {
  auto connection = Connect();
  try {
    pqxx::work work(connection->connection);
    // One process migrates at a time; the others wait here and then find nothing left to do.
    work.exec("SELECT pg_advisory_xact_lock(7428190311)");
    work.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
        "description TEXT NOT NULL, applied_at BIGINT NOT NULL)");
    // Read only after the lock is held, so that versions another process has just committed are
    // seen.
    const int current = work.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int>();
    for (const auto& migration : Migrations()) {
      // A database at version 2 skips the first two entries and runs only the third.
      if (migration.version <= current) continue;
      for (const auto& sql : migration.statements) work.exec(sql);
      work.exec_params(
          "INSERT INTO schema_migrations (version, description, applied_at) "
          "VALUES ($1, $2, EXTRACT(EPOCH FROM now())::BIGINT)",
          migration.version, migration.description);
    }
    // All new versions and their records are committed together, and PostgreSQL undoes schema
    // changes too, so a failure leaves the schema as it was. The end of the transaction also frees
    // the advisory lock.
    work.commit();
  } catch (const StorageUnavailable&) {
    throw;
  } catch (const std::exception& e) {
    throw StorageUnavailable(fmt::format("PostgreSQL migration failed: {}", e.what()));
  }
  Release(std::move(connection));
  // Locked only after Release has returned, because Release takes the same mutex and it is not
  // recursive. The count is raised by hand since this connection did not come through Acquire.
  std::lock_guard lock(_mutex);
  ++_open;  // the migration connection now belongs to the pool
}

int PostgresStorage::SchemaVersion() {
  auto tx = Begin();
  // The cast holds because Begin creates no other type of transaction. It is never committed,
  // which is fine for a read.
  auto* pg = static_cast<PostgresTransaction*>(tx.get());
  return pg->Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int>();
}

// Uses a pooled connection like a request does, so it waits when all are lent. A failure to
// connect, begin or query gives false.
bool PostgresStorage::Healthy() {
  try {
    auto tx = Begin();
    static_cast<PostgresTransaction*>(tx.get())->Exec("SELECT 1");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Zorbel::Server
