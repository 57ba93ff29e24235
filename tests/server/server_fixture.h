#pragma once
// The fixture of the backend tests: a Backend over a fresh database (SQLite in a temporary folder, or a
// database of the throw-away PostgreSQL cluster), the real content, a clock the test drives and a
// seeded generator. After every test each player's ledger must add up to the stored balances.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gmpxx.h>
#include <nlohmann/json.hpp>

#include "server/backend.h"
#include "server/game_content.h"
#include "server/storage.h"
#include "pg_cluster.h"

namespace Zorbel::Server::Testing {

// A temporary folder removed at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

const std::shared_ptr<const GameContent>& RealContent();

// Makes a storage of the given kind ("sqlite" or "postgres"); for PostgreSQL a fresh database. Returns
// nullptr with the reason when PostgreSQL is not installed (the caller skips, or fails in CI).
std::shared_ptr<Storage> MakeStorage(const std::string& kind, const TempDir& dir, std::string& missing,
                                     std::string* location = nullptr);
// Opens a second storage on the same database (a restart, or another server process).
std::shared_ptr<Storage> ReopenStorage(const std::string& kind, const std::string& location);

// In SetUp: makes the storage or skips the test (fails it in CI) when PostgreSQL is missing.
#define ZORBEL_MAKE_STORAGE_OR_SKIP(target, location, kind, dir)                                     \
  do {                                                                                               \
    std::string missing_;                                                                            \
    target = ::Zorbel::Server::Testing::MakeStorage(kind, dir, missing_, &location);                 \
    if (!target) {                                                                                   \
      if (::Zorbel::Server::Testing::InCi()) FAIL() << "PostgreSQL is required in CI: " << missing_; \
      GTEST_SKIP() << missing_;                                                                      \
    }                                                                                                \
  } while (false)

// The ledger of a player checked against the stored balances: every entry's balance follows from the one
// before, and the sums equal the stored coins, spins and XP. Empty when they agree, else what differs.
std::string AuditPlayer(Storage& storage, const std::string& playerId);

class BackendTest : public ::testing::TestWithParam<std::string> {
 protected:
  static constexpr int64_t START_TIME = 1'800'000'000;  // a fixed Unix time, for reproducible days

  void SetUp() override;
  void TearDown() override;

  // A new Backend over the same storage (another "server instance") with other options.
  std::unique_ptr<Backend> MakeBackend(BackendOptions options);

  // Logs a device in; returns the session ticket (and the player id through `playerId`).
  std::string Login(const std::string& device, std::string* playerId = nullptr);
  Response Call(const std::string& function, const nlohmann::json& args = nullptr);
  nlohmann::json CallOk(const std::string& function, const nlohmann::json& args = nullptr);
  std::string Data(const std::string& key);  // the player's stored value ("" when absent)
  int64_t DataInt(const std::string& key);
  mpz_class Coins();
  void SetData(const std::string& key, const std::string& value);  // bypasses the economy: no wealth keys
  std::vector<std::string> InventoryItemIds();

  TempDir _dir;
  std::string _location;  // the database file or connection string
  std::shared_ptr<Storage> _storage;
  std::shared_ptr<ManualClock> _clock;
  std::unique_ptr<Backend> _backend;
  std::string _ticket;
  std::string _player;
};

std::string StorageName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace Zorbel::Server::Testing
