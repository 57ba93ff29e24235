#pragma once
// Storage on PostgreSQL through libpqxx. A small pool of connections serves the process's threads; a
// request locks its player's row (SELECT ... FOR UPDATE) so that requests of one player, from any
// server process, run one after the other. Lost connections are replaced on the next use.
//
// Durability: MACHINE_CRASH keeps PostgreSQL's synchronous_commit on (a commit is acknowledged once
// its log is on disk); PROCESS_CRASH sets it off for these connections, so a crash of the database
// machine may lose the last commits (never a part of one) while a crash of this server loses nothing.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage.h"

namespace Zorbel::Server {

struct PgConnection;  // one libpqxx connection (defined where libpqxx is included)

class PostgresStorage : public Storage {
 public:
  // Connects with the libpq connection string and runs the migrations.
  // Throws StorageUnavailable when the database cannot be reached or migrated.
  PostgresStorage(const std::string& connectionString, int poolSize = DefaultPoolSize(),
                  Durability durability = Durability::MACHINE_CRASH);

  // Eight connections per core this process may run on, from 8 to 64. A request spends most of its
  // time waiting on round trips to the database, so a core keeps several connections busy; measured with
  // the server on 2 cores and 64 busy clients, 16 connections served the most (4 and 8 too few to cover
  // the waits, 32 and 64 slower again as the database's own work and locks grow).
  static int DefaultPoolSize();
  ~PostgresStorage() override;

  std::unique_ptr<StorageTransaction> Begin() override;
  int SchemaVersion() override;
  std::string Kind() const override { return "postgres"; }
  bool Healthy() override;

  static const std::vector<Migration>& Migrations();

 private:
  std::unique_ptr<PgConnection> Connect();
  std::unique_ptr<PgConnection> Acquire();
  void Release(std::unique_ptr<PgConnection> connection);
  void Migrate();

  std::string _connectionString;
  std::mutex _mutex;
  std::condition_variable _available;
  std::vector<std::unique_ptr<PgConnection>> _idle;
  int _capacity;
  Durability _durability;
  int _open = 0;
};

}  // namespace Zorbel::Server
