/*
 * Builds the world that the backend tests run in and checks it when they end. SetUp() makes a
 * storage of the kind under test, then a manual clock, a backend on both, and a logged-in player;
 * the helpers act on that player. TearDown() audits the player's balances against the ledger, so a
 * test that changes a balance behind the ledger's back fails even if its own checks pass. The
 * storage and audit functions also serve tests that run the server as a separate process.
 */
#include "server_fixture.h"

#include <stdlib.h>

#include <map>

#include <fmt/format.h>

#include "pg_cluster.h"
#include "server/ledger_audit.h"
#include "server/log.h"
#include "server/player_account.h"
#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

namespace Zorbel::Server::Testing {

// Log-ins and the like are logged at info; the tests show only warnings and errors.
const bool g_quietLogs = (SetLogLevel(LogLevel::WARN), true);

TempDir::TempDir() {
  char pattern[] = "/tmp/zorbel-server-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  _path = pattern;
}

TempDir::~TempDir() {
  // With an error code the removal can't throw, which matters in a destructor.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

const std::shared_ptr<const GameContent>& RealContent() {
  // A function-local static is loaded on the first call and then shared, so the content is read
  // once per test program.
  static const auto content = GameContent::Load(ZORBEL_CONTENT_DIR);
  return content;
}

std::shared_ptr<Storage> MakeStorage(const std::string& kind, const TempDir& dir, std::string& missing,
                                     std::string* location) {
  std::string where;
  if (kind == "sqlite") {
    where = dir.Path() + "/test.db";
  } else {
    PgCluster* cluster = PgCluster::Shared(missing);
    // A null result tells the caller that PostgreSQL is not available; missing then holds the
    // reason.
    if (!cluster) return nullptr;
    where = cluster->CreateDatabase();
  }
  if (location) *location = where;
  return ReopenStorage(kind, where);
}

// Opens an existing location again. Any kind other than "sqlite" is treated as a PostgreSQL
// connection string.
std::shared_ptr<Storage> ReopenStorage(const std::string& kind, const std::string& location) {
  if (kind == "sqlite") return std::make_shared<SqliteStorage>(location);
  return std::make_shared<PostgresStorage>(location, 8);
}

std::string AuditPlayer(Storage& storage, const std::string& playerId) {
  auto tx = storage.Begin();
  std::string faults;
  // The Server:: prefix is needed because this function has the same name and would hide the one
  // it calls. The result is empty when there are no problems, so tests compare it with "".
  for (const auto& problem : Server::AuditPlayer(*tx, playerId)) faults += problem + "; ";
  return faults;
}

void BackendTest::SetUp() {
  ZORBEL_MAKE_STORAGE_OR_SKIP(_storage, _location, GetParam(), _dir);
  _clock = std::make_shared<ManualClock>(START_TIME);
  BackendOptions options;
  options.developerMode = true;
  // 400 days is 34,560,000 seconds, so the ticket outlives those clock moves.
  options.sessionLifetimeSeconds = 400 * 86400;  // tests move the clock by days
  _backend = MakeBackend(options);
  _ticket = Login("device-main", &_player);
  CallOk("returnPlayer");
}

void BackendTest::TearDown() {
  // TearDown() also runs after SetUp() was skipped or failed, when there may be no storage or
  // player to audit.
  if (!_storage || _player.empty()) return;
  EXPECT_EQ(AuditPlayer(*_storage, _player), "");
}

std::unique_ptr<Backend> BackendTest::MakeBackend(BackendOptions options) {
  // The fixed seed repeats the same draws on each run. A further backend made here shares the
  // storage and clock with the first but starts its own random sequence.
  return std::make_unique<Backend>(_storage, RealContent(), options, _clock, std::make_shared<Mt64RandomSource>(12345));
}

std::string BackendTest::Login(const std::string& device, std::string* playerId) {
  const Response r = _backend->LoginWithDeviceId({{"deviceId", device}});
  EXPECT_TRUE(r.Ok()) << r.report;
  // EXPECT_TRUE records a failure and carries on, so this return keeps a failed answer from being
  // read for fields.
  if (!r.Ok()) return {};
  if (playerId) *playerId = r.value["playerId"];
  return r.value["sessionTicket"];
}

Response BackendTest::Call(const std::string& function, const nlohmann::json& args) {
  return _backend->CallFunction(_ticket, function, args);
}

nlohmann::json BackendTest::CallOk(const std::string& function, const nlohmann::json& args) {
  const Response r = Call(function, args);
  EXPECT_TRUE(r.Ok()) << function << ": " << r.report;
  return r.value;
}

std::string BackendTest::Data(const std::string& key) {
  const auto data = _backend->ReadPlayerData(_player);
  auto it = data.find(key);
  // A key that was never stored reads as an empty string, the same as one stored empty.
  return it == data.end() ? std::string() : it->second;
}

// Throws when the key is not stored, because stoll can't parse the empty string from Data().
int64_t BackendTest::DataInt(const std::string& key) { return std::stoll(Data(key)); }

// Coins are read as a GMP integer, so a balance may go beyond 64 bits.
mpz_class BackendTest::Coins() { return mpz_class(Data(Keys::COINS)); }

void BackendTest::SetData(const std::string& key, const std::string& value) {
  // These three keys are refused because this write adds no ledger entry. A failed ASSERT returns
  // from this function alone, before anything is written, and the calling test goes on.
  ASSERT_NE(key, Keys::COINS);
  ASSERT_NE(key, Keys::SPINS);
  ASSERT_NE(key, Keys::XP);
  auto tx = _storage->Begin();
  tx->WriteData(_player, key, value);
  tx->Commit();
}

std::vector<std::string> BackendTest::InventoryItemIds() {
  std::vector<std::string> out;
  for (const auto& item : _backend->ReadInventory(_player)) out.push_back(item.itemId);
  return out;
}

// GoogleTest puts this into the test's name, where just letters, digits and underscores are
// allowed.
std::string StorageName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param == "sqlite" ? "Sqlite" : "Postgres";
}

}  // namespace Zorbel::Server::Testing
