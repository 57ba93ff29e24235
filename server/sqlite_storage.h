#pragma once
// Storage in one SQLite file (write-ahead log, foreign keys on). The connection is shared by the
// process's threads one transaction at a time; every transaction starts IMMEDIATE so that requests never
// interleave their reads and writes. Other processes on the same file wait up to the busy time-out.
#include <memory>
#include <mutex>
#include <string>

#include "server/storage.h"

struct sqlite3;

namespace Zorbel::Server {

class SqliteStatementCache;

class SqliteStorage : public Storage {
 public:
  // Opens (creating when absent) the database file and runs the migrations.
  // Throws StorageUnavailable when the file cannot be opened or migrated.
  explicit SqliteStorage(const std::string& path, int busyTimeoutMs = 5000);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  std::unique_ptr<StorageTransaction> Begin() override;
  int SchemaVersion() override;
  std::string Kind() const override { return "sqlite"; }
  bool Healthy() override;

  // The schema steps, in version order (exposed for the migration tests).
  static const std::vector<Migration>& Migrations();

 private:
  void Migrate();

  sqlite3* _db = nullptr;
  std::unique_ptr<SqliteStatementCache> _statements;
  std::mutex _mutex;
};

}  // namespace Zorbel::Server
