#pragma once
// A throw-away PostgreSQL cluster for the tests: initdb in a temporary folder, a server listening only on
// a unix socket in that folder, one fresh database per test, and everything removed at the end.
// PostgreSQL refuses to run as root, so the cluster runs as the "postgres" system user (or "nobody").
#include <string>

namespace Zorbel::Server::Testing {

class PgCluster {
 public:
  // The cluster of this test program, started on first use. Returns nullptr when the PostgreSQL
  // server programs are not installed; `why` then says what is missing.
  static PgCluster* Shared(std::string& why);

  // A new empty database; returns its connection string.
  std::string CreateDatabase();
  // Restarts the server, cutting every open connection; false when it does not come back.
  bool Restart();

  ~PgCluster();

 private:
  PgCluster() = default;
  bool Start(std::string& why);

  std::string _bin;
  std::string _dir;
  std::string _socketDir;
  bool _running = false;
  int _databases = 0;
};

// Whether tests run in CI (environment CI=true): a missing PostgreSQL then fails instead of skipping.
bool InCi();

}  // namespace Zorbel::Server::Testing
