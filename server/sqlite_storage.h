#pragma once
// Storage in one SQLite file (write-ahead log, foreign keys on). Writes go through Run on the one writer
// connection: one writer thread takes them from a queue and commits all that are waiting in one transaction
// (a group commit), each inside a savepoint of its own, so every request stays all-or-nothing while the
// commit's cost is shared. Begin gives a transaction of its own on the same connection (audits, tests),
// taken between two group commits; every transaction starts IMMEDIATE so requests never interleave
// their reads and writes. Read runs on one of a small pool of read-only connections of its own (the
// write-ahead log lets them read a committed snapshot while the writer writes), so reads never queue
// behind writes; a write there fails as "readonly" and changes nothing. Other processes on the same file wait up to the
// busy time-out.
//
// Durability: MACHINE_CRASH (synchronous = FULL) syncs the log at every group commit; PROCESS_CRASH
// (synchronous = NORMAL) leaves syncing to the checkpoints, so a machine crash may lose the last
// commits (the file itself stays consistent).
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/storage.h"

struct sqlite3;

namespace Zorbel::Server {

class SqliteStatementCache;

class SqliteStorage : public Storage {
 public:
  // Opens (creating when absent) the database file and runs the migrations.
  // Throws StorageUnavailable when the file cannot be opened or migrated.
  explicit SqliteStorage(const std::string& path, Durability durability = Durability::MACHINE_CRASH,
                         int busyTimeoutMs = 5000);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  std::unique_ptr<StorageTransaction> Begin() override;
  void Run(const Work& work) override;
  void Read(const Work& work) override;
  int SchemaVersion() override;
  std::string Kind() const override { return "sqlite"; }
  bool Healthy() override;

  // The schema steps, in version order (exposed for the migration tests).
  static const std::vector<Migration>& Migrations();

 private:
  struct QueuedWork;
  class ReaderPool;

  void Migrate();
  void WriteLoop();
  void CommitGroup(std::deque<QueuedWork*>& group);

  sqlite3* _db = nullptr;
  std::unique_ptr<SqliteStatementCache> _statements;
  std::mutex _mutex;  // the connection

  std::mutex _queueMutex;
  std::condition_variable _queued;
  std::deque<QueuedWork*> _queue;
  bool _stopping = false;
  std::thread _writer;
  std::unique_ptr<ReaderPool> _readers;
};

}  // namespace Zorbel::Server
