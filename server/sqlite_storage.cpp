/*
 * Stores everything in one SQLite file, with one connection for writing and a small pool for
 * reading. Run puts a caller's work in a queue and blocks; the writer thread takes the queued
 * works in groups, runs each inside its own savepoint and commits the group as one transaction
 * before it wakes the callers. Begin gives direct access to the writing connection, and a mutex
 * keeps it apart from the writer thread. Read runs on a pooled connection and keeps nothing. SQL
 * with parameters goes through Statement, which borrows from the connection's statement cache and
 * returns what it borrowed when it goes out of scope.
 */
#include "server/sqlite_storage.h"

#include <sqlite3.h>

#include <exception>
#include <semaphore>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace Zorbel::Server {
namespace {

// Busy and locked mean that another connection stood in the way, so they are reported as a
// conflict; other codes become StorageUnavailable. Call it right after the failing call, since the
// message is the connection's latest error.
[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& what) {
  const std::string message = fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw StorageConflict(message);
  throw StorageUnavailable(message);
}

// Runs SQL text without parameters. sqlite3_exec accepts several statements separated by
// semicolons, which CommitGroup relies on.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    // Copied into a string before the next line frees SQLite's buffer.
    const std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw StorageConflict(message);
    throw StorageUnavailable(fmt::format("sqlite: {} ({})", message, sql.substr(0, 60)));
  }
}

// Opens (creating when absent) the database file as one connection that waits up to `busyTimeoutMs`
// for another connection's lock.
sqlite3* OpenConnection(const std::string& path, int busyTimeoutMs) {
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so two threads must
  // never use it at the same time. The storage's mutex and the lending of readers see to that.
  const int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message =
        fmt::format("cannot open the SQLite database {}: {}", path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // SQLite usually hands out a handle even when opening fails, and it has to be closed. The
    // message was built first because its text belongs to the handle.
    sqlite3_close(db);
    throw StorageUnavailable(message);
  }
  sqlite3_busy_timeout(db, busyTimeoutMs);
  return db;
}

}  // namespace

// The prepared statements of one connection, kept for its lifetime: preparing costs more than running
// most of the backend's statements. A statement in use is lent out; asking for the same SQL meanwhile
// prepares a second one for that use only. Statements are known by the address of their SQL text, which
// is always a literal of this file (no hashing of the text per query).
class SqliteStatementCache {
 public:
  explicit SqliteStatementCache(sqlite3* db) : _db(db) {}
  // Must run before the connection is closed: sqlite3_close refuses to close a connection that
  // still has statements.
  ~SqliteStatementCache() {
    for (auto& [sql, entry] : _statements) sqlite3_finalize(entry.statement);
  }
  SqliteStatementCache(const SqliteStatementCache&) = delete;
  SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

  sqlite3* Db() const { return _db; }
  // The first request for a text prepares it and keeps it; a later one gets the kept statement if
  // it is free. While that is lent, an extra statement is prepared and not recorded, so nested use
  // of the same SQL does not reset the outer one's rows.
  sqlite3_stmt* Borrow(const char* sql) {
    // Creates an empty entry on the first request. If preparing then fails, the entry stays empty
    // and the next request tries again.
    auto& entry = _statements[sql];
    if (entry.statement && !entry.lent) {
      entry.lent = true;
      return entry.statement;
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) Fail(_db, rc, "sqlite prepare");
    if (!entry.statement) {
      entry = {statement, true};
    }
    return statement;
  }
  void Return(const char* sql, sqlite3_stmt* statement) {
    // Reset ends the statement's run, so that an unfinished SELECT no longer holds its read open.
    // Its result is not checked because it only repeats the error of the last step.
    sqlite3_reset(statement);
    // Bindings survive a reset, so without this the next borrower could run with old values.
    sqlite3_clear_bindings(statement);
    const auto it = _statements.find(sql);
    // Only the kept statement matches its entry; an extra one does not and is finalized.
    if (it != _statements.end() && it->second.statement == statement) {
      it->second.lent = false;
    } else {
      sqlite3_finalize(statement);
    }
  }

 private:
  // The kept statement for one SQL text; lent is true from Borrow until Return.
  struct Entry {
    sqlite3_stmt* statement = nullptr;
    bool lent = false;
  };
  sqlite3* _db;
  std::unordered_map<const char*, Entry> _statements;
};

namespace {

// A prepared statement with bound parameters; values are bound, never spliced into the SQL text.
class Statement {
 public:
  // If Borrow throws, the destructor does not run, and rightly so, as nothing was lent.
  Statement(SqliteStatementCache& cache, const char* sql)
      : _db(cache.Db()), _cache(cache), _sql(sql), _stmt(cache.Borrow(sql)) {}
  ~Statement() { _cache.Return(_sql, _stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(const std::string& text) {
    // SQLite numbers parameters from 1, hence the increment before use; calls to Bind must follow
    // the order of the question marks. SQLITE_TRANSIENT makes SQLite copy the text, so the string
    // may go away before the statement runs.
    sqlite3_bind_text(_stmt, ++_index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int64_t value) {
    sqlite3_bind_int64(_stmt, ++_index, value);
    return *this;
  }
  // Steps once: true while a row is available.
  bool Step() {
    // Codes other than a row or the end throw through Fail, so a false result means that the
    // statement really finished.
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(_db, rc, "sqlite step");
  }
  // Steps to the end and drops any rows; meant for statements run for their effect.
  void Run() {
    while (Step()) {
    }
  }
  std::string Text(int column) const {
    // The text must be fetched before its byte count, in the order SQLite asks for. The pointer
    // holds only until the next step, so a copy is returned; NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
  }
  int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }

 private:
  sqlite3* _db;
  SqliteStatementCache& _cache;
  const char* _sql;
  sqlite3_stmt* _stmt = nullptr;
  int _index = 0;
};

// A transaction on a connection that stays open afterwards. For the writer it also holds the
// storage's mutex: the destructor body rolls back first, and only then is the lock member
// destroyed, so the next holder finds no transaction open.
class SqliteTransaction : public StorageTransaction {
 public:
  // `begin` is "BEGIN IMMEDIATE" for the writer (it takes the write lock at once) and "BEGIN" for a
  // reader (its snapshot starts with its first read).
  SqliteTransaction(SqliteStatementCache& statements, std::unique_lock<std::mutex> lock,
                    const char* begin = "BEGIN IMMEDIATE")
      : _db(statements.Db()), _statements(statements), _lock(std::move(lock)) {
    // If this fails, the destructor does not run and no rollback is tried, but the lock is still
    // released.
    Exec(_db, begin);
  }
  ~SqliteTransaction() override {
    // The result is ignored: SQLite may have rolled back by itself already, and then this has
    // nothing to end.
    if (!_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  std::optional<std::string> FindPlayerByDevice(const std::string& deviceHash) override {
    Statement s(_statements, "SELECT player_id FROM players WHERE device_hash = ?");
    s.Bind(deviceHash);
    if (s.Step()) return s.Text(0);
    return std::nullopt;
  }
  void CreatePlayer(const std::string& playerId, const std::string& deviceHash, int64_t now) override {
    Statement s(_statements, "INSERT INTO players (player_id, device_hash, created_at) VALUES (?, ?, ?)");
    s.Bind(playerId).Bind(deviceHash).Bind(now);
    // A device that is already registered becomes a StorageConflict here and not a plain storage
    // error.
    RunUnique(s);
  }
  bool PlayerExists(const std::string& playerId) override {
    Statement s(_statements, "SELECT 1 FROM players WHERE player_id = ?");
    s.Bind(playerId);
    return s.Step();
  }
  std::vector<std::string> ListPlayers() override {
    std::vector<std::string> out;
    Statement s(_statements, "SELECT player_id FROM players ORDER BY created_at, player_id");
    while (s.Step()) out.push_back(s.Text(0));
    return out;
  }
  // BEGIN IMMEDIATE already holds the write lock.
  bool LockPlayer(const std::string& playerId) override { return PlayerExists(playerId); }

  using StorageTransaction::WriteData;

  DataMap ReadData(const std::string& playerId, const std::vector<std::string>& keys) override {
    DataMap out;
    for (const auto& key : keys) {
      // Declared inside the loop so that it is returned after each key; the next round borrows the
      // same prepared statement again.
      Statement one(_statements, "SELECT value FROM player_data WHERE player_id = ? AND key = ?");
      one.Bind(playerId).Bind(key);
      if (one.Step()) out[key] = one.Text(0);
    }
    return out;
  }
  DataMap ReadAllData(const std::string& playerId) override {
    DataMap out;
    Statement s(_statements, "SELECT key, value FROM player_data WHERE player_id = ?");
    s.Bind(playerId);
    while (s.Step()) out[s.Text(0)] = s.Text(1);
    return out;
  }
  // The upsert replaces the value of an existing key, so the caller need not know whether the key
  // is there.
  void WriteData(const std::string& playerId, const std::string& key, const std::string& value) override {
    Statement s(_statements,
                "INSERT INTO player_data (player_id, key, value) VALUES (?, ?, ?) "
                "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value");
    s.Bind(playerId).Bind(key).Bind(value).Run();
  }
  void DeleteData(const std::string& playerId, const std::string& key) override {
    Statement s(_statements, "DELETE FROM player_data WHERE player_id = ? AND key = ?");
    s.Bind(playerId).Bind(key).Run();
  }
  void DeleteAllData(const std::string& playerId) override {
    Statement s(_statements, "DELETE FROM player_data WHERE player_id = ?");
    s.Bind(playerId).Run();
  }

  std::vector<InventoryItem> ReadInventory(const std::string& playerId) override {
    std::vector<InventoryItem> out;
    Statement s(_statements, "SELECT instance_id, item_id FROM inventory WHERE player_id = ? ORDER BY seq");
    s.Bind(playerId);
    while (s.Step()) out.push_back({s.Text(1), s.Text(0)});
    return out;
  }
  void AddInventoryItem(const std::string& playerId, const InventoryItem& item, int64_t now) override {
    Statement s(_statements,
                "INSERT INTO inventory (instance_id, player_id, item_id, acquired_at) VALUES (?, ?, ?, ?)");
    s.Bind(item.itemInstanceId).Bind(playerId).Bind(item.itemId).Bind(now).Run();
  }
  bool RemoveInventoryItem(const std::string& playerId, const std::string& instanceId) override {
    Statement s(_statements, "DELETE FROM inventory WHERE player_id = ? AND instance_id = ?");
    s.Bind(playerId).Bind(instanceId).Run();
    // Counts the rows of the connection's latest finished insert, update or delete, so it must be
    // read before another one runs.
    return sqlite3_changes(_db) > 0;
  }
  void DeleteInventory(const std::string& playerId) override {
    Statement s(_statements, "DELETE FROM inventory WHERE player_id = ?");
    s.Bind(playerId).Run();
  }

  // Written at once, so ReadLedger sees the row in the same transaction without a flush.
  void AppendLedger(const LedgerEntry& e) override {
    Statement s(_statements,
                "INSERT INTO ledger (player_id, function, currency, delta, balance_after, at) "
                "VALUES (?, ?, ?, ?, ?, ?)");
    s.Bind(e.playerId).Bind(e.function).Bind(e.currency).Bind(e.delta).Bind(e.balanceAfter).Bind(e.at).Run();
  }
  std::vector<LedgerEntry> ReadLedger(const std::string& playerId) override {
    std::vector<LedgerEntry> out;
    Statement s(_statements,
                "SELECT function, currency, delta, balance_after, at FROM ledger WHERE player_id = ? "
                "ORDER BY entry_id");
    s.Bind(playerId);
    while (s.Step()) out.push_back({playerId, s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)});
    return out;
  }

  void InsertSession(const std::string& ticketHash, const std::string& playerId, int64_t now,
                     int64_t expiresAt) override {
    Statement s(_statements,
                "INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) VALUES (?, ?, ?, ?)");
    s.Bind(ticketHash).Bind(playerId).Bind(now).Bind(expiresAt).Run();
  }
  // A session whose expires_at equals now no longer counts, in step with the <= of
  // DeleteExpiredSessions.
  std::optional<std::pair<std::string, int64_t>> FindSession(const std::string& ticketHash, int64_t now) override {
    Statement s(_statements, "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ? AND expires_at > ?");
    s.Bind(ticketHash).Bind(now);
    if (s.Step()) return std::make_pair(s.Text(0), s.Int(1));
    return std::nullopt;
  }
  void ExtendSession(const std::string& ticketHash, int64_t expiresAt) override {
    Statement s(_statements, "UPDATE sessions SET expires_at = ? WHERE ticket_hash = ?");
    s.Bind(expiresAt).Bind(ticketHash).Run();
  }
  void DeleteExpiredSessions(int64_t now) override {
    Statement s(_statements, "DELETE FROM sessions WHERE expires_at <= ?");
    s.Bind(now).Run();
  }

  std::optional<StoredAnswer> FindStoredAnswer(const std::string& playerId, const std::string& key) override {
    Statement s(_statements,
                "SELECT request_hash, answer FROM idempotency_keys WHERE player_id = ? AND idempotency_key = ?");
    s.Bind(playerId).Bind(key);
    if (s.Step()) return StoredAnswer{s.Text(0), s.Text(1)};
    return std::nullopt;
  }
  void StoreAnswer(const std::string& playerId, const std::string& key, const StoredAnswer& answer,
                   int64_t now) override {
    Statement s(_statements,
                "INSERT INTO idempotency_keys (player_id, idempotency_key, request_hash, answer, created_at) "
                "VALUES (?, ?, ?, ?, ?)");
    s.Bind(playerId).Bind(key).Bind(answer.requestHash).Bind(answer.answer).Bind(now);
    // A second answer under the same key is refused as a conflict, and the stored one stays.
    RunUnique(s);
  }
  void DeleteStoredAnswersBefore(const std::string& playerId, int64_t before) override {
    Statement s(_statements, "DELETE FROM idempotency_keys WHERE player_id = ? AND created_at < ?");
    s.Bind(playerId).Bind(before).Run();
  }

  void Commit() override {
    Exec(_db, "COMMIT");
    // Set only when COMMIT has succeeded; if it throws, the destructor still rolls back.
    _done = true;
  }
  // Lets the storage run its own queries inside this transaction, on the same connection and
  // cache.
  SqliteStatementCache& Statements() { return _statements; }

 private:
  // Runs an insert whose unique key a racing request may have taken: that is a conflict, run again.
  void RunUnique(Statement& insert) {
    try {
      insert.Run();
    } catch (const StorageUnavailable& e) {
      // The plain result code says only that some constraint failed, so the extended code is asked
      // whether it was a unique or primary key. It belongs to the connection's latest call, so no
      // other SQLite call that can fail may come between the failure and this check.
      if (sqlite3_extended_errcode(_db) == SQLITE_CONSTRAINT_UNIQUE ||
          sqlite3_extended_errcode(_db) == SQLITE_CONSTRAINT_PRIMARYKEY) {
        throw StorageConflict(e.what());
      }
      throw;
    }
  }

  sqlite3* _db;
  SqliteStatementCache& _statements;
  // Empty for a reader, which has its connection to itself while it is lent.
  std::unique_lock<std::mutex> _lock;
  bool _done = false;
};

}  // namespace

// Applied by Migrate in list order, each version once; add new versions at the end with a higher
// number. AUTOINCREMENT never reuses a number, so sorting by seq or entry_id gives the order of
// insertion.
const std::vector<Migration>& SqliteStorage::Migrations() {
  static const std::vector<Migration> migrations = {
      {1,
       "accounts, player data, inventory, ledger, sessions",
       {"CREATE TABLE players (player_id TEXT PRIMARY KEY, device_hash TEXT NOT NULL UNIQUE, "
        "created_at INTEGER NOT NULL)",
        "CREATE TABLE player_data (player_id TEXT NOT NULL REFERENCES players(player_id), key TEXT NOT NULL, "
        "value TEXT NOT NULL, PRIMARY KEY (player_id, key))",
        "CREATE TABLE inventory (seq INTEGER PRIMARY KEY AUTOINCREMENT, instance_id TEXT NOT NULL UNIQUE, "
        "player_id TEXT NOT NULL REFERENCES players(player_id), item_id TEXT NOT NULL, "
        "acquired_at INTEGER NOT NULL)",
        "CREATE TABLE ledger (entry_id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "player_id TEXT NOT NULL REFERENCES players(player_id), function TEXT NOT NULL, "
        "currency TEXT NOT NULL, delta TEXT NOT NULL, balance_after TEXT NOT NULL, at INTEGER NOT NULL)",
        "CREATE TABLE sessions (ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(player_id), "
        "created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL)"}},
      {2,
       "lookup indexes for inventory, ledger and session expiry",
       {"CREATE INDEX inventory_player ON inventory (player_id)",
        "CREATE INDEX ledger_player ON ledger (player_id, entry_id)",
        "CREATE INDEX sessions_expiry ON sessions (expires_at)"}},
      {3,
       "answers kept for idempotency keys",
       {"CREATE TABLE idempotency_keys (player_id TEXT NOT NULL REFERENCES players(player_id), "
        "idempotency_key TEXT NOT NULL, request_hash TEXT NOT NULL, answer TEXT NOT NULL, "
        "created_at INTEGER NOT NULL, PRIMARY KEY (player_id, idempotency_key))",
        "CREATE INDEX idempotency_keys_age ON idempotency_keys (player_id, created_at)"}},
  };
  return migrations;
}

// A few read-only connections, each lent to one Read at a time; a Read finding none free waits for one.
class SqliteStorage::ReaderPool {
 public:
  ReaderPool(const std::string& path, int count, int busyTimeoutMs) {
    for (int i = 0; i < count; ++i) {
      auto reader = std::make_unique<Reader>();
      reader->db = OpenConnection(path, busyTimeoutMs);
      reader->statements = std::make_unique<SqliteStatementCache>(reader->db);
      _idle.push_back(reader.get());
      _readers.push_back(std::move(reader));
      // Makes SQLite refuse writes on this connection, so a work that tries to change data in a
      // Read fails.
      Exec(_idle.back()->db, "PRAGMA query_only = ON");
    }
  }
  ~ReaderPool() {
    for (auto& reader : _readers) {
      // The cached statements must be finalized before the connection closes.
      reader->statements.reset();
      sqlite3_close(reader->db);
    }
  }
  ReaderPool(const ReaderPool&) = delete;
  ReaderPool& operator=(const ReaderPool&) = delete;

  void Read(const Work& work) {
    Reader* reader = Acquire();
    try {
      // The empty lock means that the writer's mutex is not taken; with WAL a reader works from
      // its snapshot while the writer goes on.
      SqliteTransaction tx(*reader->statements, {}, "BEGIN");
      work(tx);  // never committed: a read keeps nothing
    } catch (...) {
      // The transaction was destroyed, and so rolled back, on leaving the try block; the
      // connection goes back with none open. The same holds for the release after a normal end.
      Release(reader);
      throw;
    }
    Release(reader);
  }

 private:
  struct Reader {
    sqlite3* db = nullptr;
    std::unique_ptr<SqliteStatementCache> statements;
  };
  Reader* Acquire() {
    std::unique_lock lock(_mutex);
    // The predicate is checked again after each wake-up, since another thread may have taken the
    // reader first.
    _released.wait(lock, [&] { return !_idle.empty(); });
    Reader* reader = _idle.back();
    _idle.pop_back();
    return reader;
  }
  void Release(Reader* reader) {
    {
      std::lock_guard lock(_mutex);
      _idle.push_back(reader);
    }
    _released.notify_one();
  }

  // Owns the readers until the pool is destroyed; _idle only points to those not lent at the
  // moment.
  std::vector<std::unique_ptr<Reader>> _readers;
  std::mutex _mutex;
  std::condition_variable _released;
  std::vector<Reader*> _idle;
};

// Opens and prepares the file, then starts the readers and the writer thread. A failure at any
// step ends in the catch block, which undoes the steps before it, because the destructor does not
// run for an object whose constructor throws.
SqliteStorage::SqliteStorage(const std::string& path, Durability durability, int busyTimeoutMs) {
  constexpr int READERS = 4;
  _db = OpenConnection(path, busyTimeoutMs);
  try {
    _statements = std::make_unique<SqliteStatementCache>(_db);
    // WAL lets the pooled readers go on while the writer commits; with a rollback journal they
    // would block each other.
    Exec(_db, "PRAGMA journal_mode = WAL");
    // In WAL mode FULL syncs the log at each commit. NORMAL does not, so a power failure can lose
    // the latest commits but does not damage the database.
    Exec(_db, durability == Durability::MACHINE_CRASH ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    // SQLite applies this setting per connection and ignores it inside a transaction, so it has to
    // come before Migrate begins one.
    Exec(_db, "PRAGMA foreign_keys = ON");
    // Runs before the readers and the writer exist, so neither meets an older schema.
    Migrate();
    _readers = std::make_unique<ReaderPool>(path, READERS, busyTimeoutMs);
    // Started last: once the thread runs, nothing in this block can throw any more, so the cleanup
    // below never has a running thread to stop.
    _writer = std::thread([this] { WriteLoop(); });
  } catch (...) {
    _readers.reset();
    _statements.reset();
    sqlite3_close(_db);
    _db = nullptr;
    throw;
  }
}

SqliteStorage::~SqliteStorage() {
  {
    std::lock_guard lock(_queueMutex);
    // Changed under the queue's lock so that the writer cannot miss it between testing its
    // condition and going to sleep.
    _stopping = true;
  }
  _queued.notify_all();
  // The writer returns only when the queue is empty, so work queued before the stop is still
  // carried out. Its connection may be closed only after that.
  _writer.join();
  _readers.reset();
  _statements.reset();
  sqlite3_close(_db);
}

void SqliteStorage::Migrate() {
  std::lock_guard lock(_mutex);
  // Takes the write lock at once, so a second process waits here, up to the busy timeout, and then
  // reads the version the first one has recorded.
  Exec(_db, "BEGIN IMMEDIATE");
  try {
    Exec(_db,
         "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
         "description TEXT NOT NULL, applied_at INTEGER NOT NULL)");
    int current = 0;
    {
      // The inner block returns this statement before the tables are changed, so its read is no
      // longer open.
      Statement s(*_statements, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
      if (s.Step()) current = static_cast<int>(s.Int(0));
    }
    for (const auto& migration : Migrations()) {
      // With version 1 recorded, versions 2 and 3 are applied.
      if (migration.version <= current) continue;
      for (const auto& sql : migration.statements) Exec(_db, sql);
      Statement s(*_statements,
                  "INSERT INTO schema_migrations (version, description, applied_at) "
                  "VALUES (?, ?, CAST(strftime('%s','now') AS INTEGER))");
      s.Bind(int64_t{migration.version}).Bind(migration.description).Run();
    }
    Exec(_db, "COMMIT");
  } catch (...) {
    // Undoes all versions of this run, since SQLite rolls back schema changes as well.
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// One caller's work waiting for the writer, and how it ended; only its own caller is woken.
struct SqliteStorage::QueuedWork {
  // A reference to the caller's own object; it stays valid because Run does not return before
  // finished is released.
  const Work& work;
  std::exception_ptr failure;
  std::binary_semaphore finished{0};
};

// Blocks until the writer has dealt with the work, and throws in the caller's thread what went
// wrong. Do not call it from inside a work, or while holding a transaction from Begin: the writer
// would then wait for itself or for the caller's lock, and neither would go on.
void SqliteStorage::Run(const Work& work) {
  QueuedWork queued{work, nullptr};
  bool wasIdle = false;
  {
    std::lock_guard lock(_queueMutex);
    // Only the caller that finds the queue empty needs to wake the writer. Otherwise a wake-up is
    // already on its way, or the writer is busy and will look at the queue before it sleeps.
    wasIdle = _queue.empty();
    _queue.push_back(&queued);
  }
  if (wasIdle) _queued.notify_one();
  queued.finished.acquire();
  // The writer stores the failure before it releases the semaphore, so it can be read here without
  // a lock.
  if (queued.failure) std::rethrow_exception(queued.failure);
}

// Takes what is waiting, commits it as one group and reports back. While one group is being
// committed the next one gathers, so many callers share the cost of a single commit.
void SqliteStorage::WriteLoop() {
  constexpr std::size_t MAX_GROUP = 128;
  std::unique_lock lock(_queueMutex);
  while (true) {
    _queued.wait(lock, [&] { return _stopping || !_queue.empty(); });
    if (_queue.empty()) return;  // stopping, and nothing left to write
    std::deque<QueuedWork*> group;
    // The limit bounds how long a group's callers wait: 300 waiting works go out as groups of 128,
    // 128 and 44.
    while (!_queue.empty() && group.size() < MAX_GROUP) {
      group.push_back(_queue.front());
      _queue.pop_front();
    }
    // Callers must be able to queue more work during the commit, which is the slow part.
    lock.unlock();
    CommitGroup(group);
    // Only now, after the commit or its failure, may a caller go on. The entry lies on the
    // caller's stack and can vanish as soon as it is released, so nothing may touch it afterwards.
    for (QueuedWork* done : group) done->finished.release();
    lock.lock();
  }
}

// Runs the works in order in one transaction and leaves each one's outcome in its failure field.
// If A succeeds, B throws and C succeeds, A and C are committed and only B fails. If the commit
// itself fails, all three do.
void SqliteStorage::CommitGroup(std::deque<QueuedWork*>& group) {
  const auto failAll = [&](std::exception_ptr failure) {
    for (QueuedWork* queued : group) {
      // A work that has already failed keeps its own error, which tells its caller more than the
      // group's.
      if (!queued->failure) queued->failure = failure;
    }
  };
  try {
    // Held until the group is done, so a transaction from Begin and a group never overlap on the
    // connection.
    SqliteTransaction tx(*_statements, std::unique_lock(_mutex));
    for (QueuedWork* queued : group) {
      Exec(_db, "SAVEPOINT request");
      try {
        const bool keep = queued->work(tx);
        // A false result undoes the work without counting as a failure. ROLLBACK TO undoes the
        // changes but leaves the savepoint open, hence the RELEASE after it.
        Exec(_db, keep ? "RELEASE request" : "ROLLBACK TO request; RELEASE request");
      } catch (...) {
        queued->failure = std::current_exception();
        // Autocommit is on only when no transaction is open, so here it shows that SQLite has
        // ended the group's transaction by itself. The savepoint is gone too, and a rollback to it
        // would fail.
        if (sqlite3_get_autocommit(_db)) {
          // SQLite has rolled the whole transaction back (a full disk, an I/O error): nothing of the
          // group is kept, so every request of it fails and is run again or answers the error.
          throw StorageConflict("the group commit was rolled back by the database");
        }
        Exec(_db, "ROLLBACK TO request; RELEASE request");
      }
    }
    tx.Commit();
  } catch (...) {
    // By now the transaction object is destroyed, so its rollback is done and the mutex is free.
    // Works that had succeeded are marked as failed too, because their changes were undone with
    // the rest.
    failAll(std::current_exception());
  }
}

std::unique_ptr<StorageTransaction> SqliteStorage::Begin() {
  // The caller holds the mutex for as long as the transaction lives, and the writer thread cannot
  // commit a group meanwhile, so keep it short.
  return std::make_unique<SqliteTransaction>(*_statements, std::unique_lock(_mutex));
}

void SqliteStorage::Read(const Work& work) { _readers->Read(work); }

int SqliteStorage::SchemaVersion() {
  int version = 0;
  Read([&](StorageTransaction& tx) {
    // The cast holds because ReaderPool passes in no other type of transaction.
    Statement s(static_cast<SqliteTransaction&>(tx).Statements(),
                "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (s.Step()) version = static_cast<int>(s.Int(0));
    // Read ignores this value; a read transaction is always rolled back.
    return false;
  });
  return version;
}

// Asks a reader connection, so a long write does not hold it up, but it waits when all readers are
// lent. An error on the way gives false.
bool SqliteStorage::Healthy() {
  try {
    bool answered = false;
    Read([&](StorageTransaction& tx) {
      Statement s(static_cast<SqliteTransaction&>(tx).Statements(), "SELECT 1");
      answered = s.Step();
      return false;
    });
    return answered;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Zorbel::Server
