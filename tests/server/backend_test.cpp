// Log-in, sessions, the data reads and the error model of the Backend API, on both stores.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "server/player_account.h"
#include "server/sqlite_storage.h"
#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

using nlohmann::json;

// These tests drive a Backend through log-in, ticket checks, data reads and function calls, and
// compare the error codes and JSON it answers. The SessionTest cases run once for each storage
// named in the instantiation and start from the fixture's logged-in player and ticket. The plain
// tests after them build their own backends: one searches the raw database files for secrets, the
// other puts failing storages under the backend to see how it reports or retries.
class SessionTest : public BackendTest {};

TEST_P(SessionTest, LoginCreatesTheAccountOnceAndIssuesAFreshTicketEachTime) {
  const Response again = _backend->LoginWithDeviceId({{"deviceId", "device-main"}});
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(again.value["playerId"], _player);
  EXPECT_EQ(again.value["newlyCreated"], false);
  const std::string second = again.value["sessionTicket"];
  EXPECT_NE(second, _ticket);
  EXPECT_EQ(second.size(), 64u) << "256 random bits as hex";
  // A new log-in does not end the earlier session; both tickets stay valid side by side.
  EXPECT_TRUE(_backend->IsLoggedIn(_ticket).value["loggedIn"]);
  EXPECT_TRUE(_backend->IsLoggedIn(second).value["loggedIn"]);

  std::string other;
  Login("device-other", &other);
  EXPECT_NE(other, _player);
  // With createAccount false, an unknown device gets an error instead of a new account.
  EXPECT_EQ(_backend->LoginWithDeviceId({{"deviceId", "device-new"}, {"createAccount", false}}).code,
            ErrorCode::PLAYER_NOT_FOUND);
  // In turn: an empty id, a number, no id at all, a body that is not an object, and an id of 300
  // characters.
  for (const json& bad : {json{{"deviceId", ""}}, json{{"deviceId", 5}}, json::object(), json("x"),
                          json{{"deviceId", std::string(300, 'd')}}}) {
    EXPECT_EQ(_backend->LoginWithDeviceId(bad).code, ErrorCode::INVALID_REQUEST) << bad.dump();
  }
}

TEST_P(SessionTest, EveryCallButLoginNeedsAValidTicket) {
  // An empty ticket, one of the right length that was never issued, and the valid one with a
  // character added, which must not pass as a prefix match.
  for (const std::string& ticket : {std::string(), std::string(64, 'a'), _ticket + "0"}) {
    EXPECT_EQ(_backend->CallFunction(ticket, "doSpin", {{"noOfSpinsBet", 1}}).code, ErrorCode::NOT_LOGGED_IN);
    EXPECT_EQ(_backend->GetPlayerData(ticket, {{"keys", {"coins"}}}).code, ErrorCode::NOT_LOGGED_IN);
    EXPECT_EQ(_backend->GetTitleData(ticket, {{"keys", {"MinVersion"}}}).code, ErrorCode::NOT_LOGGED_IN);
    EXPECT_EQ(_backend->GetInventory(ticket).code, ErrorCode::NOT_LOGGED_IN);
    EXPECT_EQ(_backend->GetCatalog(ticket).code, ErrorCode::NOT_LOGGED_IN);
    // Asking about a bad ticket is not an error: the answer is a plain false.
    EXPECT_EQ(_backend->IsLoggedIn(ticket).value["loggedIn"], false);
  }
}

TEST_P(SessionTest, TicketsExpireUnlessUsed) {
  BackendOptions options;
  // Counted from log-in, the ticket first runs out at 1000. The call at 600 moves that to 1600, so
  // the one at 1500 still works and moves it to 2500.
  options.sessionLifetimeSeconds = 1000;
  auto backend = MakeBackend(options);
  const std::string ticket = backend->LoginWithDeviceId({{"deviceId", "device-main"}}).value["sessionTicket"];
  _clock->Advance(600);  // past half its life: using it extends it to a full one
  ASSERT_TRUE(backend->CallFunction(ticket, "refreshSpin", nullptr).Ok());
  _clock->Advance(900);
  ASSERT_TRUE(backend->CallFunction(ticket, "refreshSpin", nullptr).Ok());
  // This lands exactly on 2500. The ticket is already refused at that second, so the end of its
  // life is exclusive.
  _clock->Advance(1000);
  EXPECT_EQ(backend->CallFunction(ticket, "refreshSpin", nullptr).code, ErrorCode::NOT_LOGGED_IN);
  EXPECT_EQ(backend->IsLoggedIn(ticket).value["loggedIn"], false);
}

TEST_P(SessionTest, DataReadsAnswerOnlyWhatExistsAndOnlyForTheSessionsPlayer) {
  const Response data = _backend->GetPlayerData(_ticket, {{"playerId", _player}, {"keys", {"coins", "spins", "nope"}}});
  ASSERT_TRUE(data.Ok());
  // The unknown key "nope" is left out, not answered as null, and the balances come back as text.
  EXPECT_EQ(data.value, json({{"data", {{"coins", "500"}, {"spins", "50"}}}}));
  EXPECT_EQ(_backend->GetPlayerData(_ticket, {{"playerId", "someone-else"}, {"keys", {"coins"}}}).code,
            ErrorCode::NOT_ALLOWED);
  // The keys must be an array, even for a single one.
  EXPECT_EQ(_backend->GetPlayerData(_ticket, {{"keys", "coins"}}).code, ErrorCode::INVALID_REQUEST);

  const Response title = _backend->GetTitleData(_ticket, {{"keys", {"MinVersion", "nope"}}});
  EXPECT_EQ(title.value, json({{"data", {{"MinVersion", RealContent()->MinVersion()}}}}));

  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  const Response inventory = _backend->GetInventory(_ticket);
  ASSERT_EQ(inventory.value["items"].size(), 1u);
  EXPECT_EQ(inventory.value["items"][0]["itemId"], "1_1");
  EXPECT_EQ(inventory.value["items"][0]["itemInstanceId"].get<std::string>().size(), 16u);
}

TEST_P(SessionTest, CatalogListsEveryItemWithItsPriceInCustomData) {
  const Response catalog = _backend->GetCatalog(_ticket);
  ASSERT_TRUE(catalog.Ok());
  const auto& items = catalog.value["items"];
  ASSERT_EQ(items.size(), RealContent()->Catalog().size());
  bool placeholder = false;
  for (const auto& item : items) {
    const Building* b = RealContent()->FindBuilding(item["itemId"].get<std::string>());
    ASSERT_NE(b, nullptr);
    // The custom data is JSON text inside the JSON answer, so it is parsed a second time before
    // the comparison.
    EXPECT_EQ(json::parse(item["customData"].get<std::string>()), json({{"Price", b->price}}));
    EXPECT_EQ(item["displayName"], b->displayName);
    // Remembers whether at least one level 0 entry was seen, as the loop alone would pass without
    // any.
    placeholder |= b->level == 0;
  }
  EXPECT_TRUE(placeholder) << "level 0 placeholders are listed";
}

TEST_P(SessionTest, UnknownNamesAndBadArgumentObjectsGetClearErrors) {
  const Response unknown = Call("stealCoins", json::object());
  EXPECT_EQ(unknown.code, ErrorCode::UNKNOWN_FUNCTION);
  EXPECT_NE(unknown.report.find("stealCoins"), std::string::npos);
  // Arguments must be an object: an array or a string is refused, though null is accepted for a
  // function that needs none, as the Dispatch call below shows.
  EXPECT_EQ(Call("doSpin", json::array()).code, ErrorCode::INVALID_REQUEST);
  EXPECT_EQ(Call("doSpin", "1").code, ErrorCode::INVALID_REQUEST);
  EXPECT_TRUE(_backend->Dispatch(Contract::Call::Function("refreshSpin"), _ticket, nullptr).Ok());
  const Response missing = Call("setTutorialId", json::object());
  EXPECT_EQ(missing.code, ErrorCode::INVALID_REQUEST);
  EXPECT_NE(missing.report.find("tutorialId"), std::string::npos) << missing.report;
}

// Without this line the TEST_P bodies above would not run at all.
INSTANTIATE_TEST_SUITE_P(Storage, SessionTest, ::testing::Values("sqlite", "postgres"), StorageName);

TEST(SessionSecrets, TicketsAndDeviceIdsAreStoredOnlyAsHashes) {
  TempDir dir;
  const std::string path = dir.Path() + "/secrets.db";
  std::string ticket;
  {
    // The inner block destroys the backend and the storage, and so closes the database, before its
    // files are read as raw bytes.
    auto storage = std::make_shared<SqliteStorage>(path);
    Backend backend(storage, RealContent(), {}, std::make_shared<ManualClock>(1'800'000'000));
    ticket = backend.LoginWithDeviceId({{"deviceId", "device-secret-4711"}}).value["sessionTicket"];
    ASSERT_EQ(ticket.size(), 64u);
  }
  std::string bytes;
  // SQLite can keep recent writes in the "-wal" file beside the database, so both are searched. If
  // that file is gone, the stream yields nothing and the loop goes on.
  for (const char* suffix : {"", "-wal"}) {
    std::ifstream in(path + suffix, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  // Searching an empty string finds nothing, so without this check the two below would pass on
  // unread files.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find(ticket), std::string::npos);
  EXPECT_EQ(bytes.find("device-secret-4711"), std::string::npos);
}

// A storage whose database is gone: every operation answers "service unavailable" (1123).
class UnreachableStorage : public Storage {
 public:
  std::unique_ptr<StorageTransaction> Begin() override { throw StorageUnavailable("connection refused"); }
  int SchemaVersion() override { return 0; }
  std::string Kind() const override { return "unreachable"; }
  bool Healthy() override { return false; }
};

// Forwards to a real storage, after making the first `conflicts` transactions lose a race.
class RacingStorage : public Storage {
 public:
  RacingStorage(std::shared_ptr<Storage> inner, int conflicts) : _inner(std::move(inner)), _conflicts(conflicts) {}
  std::unique_ptr<StorageTransaction> Begin() override {
    // The count is tested before it is lowered: with 3, the first three calls throw and the
    // fourth, which sees 0, reaches the inner storage.
    if (_conflicts-- > 0) throw StorageConflict("database is locked");
    return _inner->Begin();
  }
  int SchemaVersion() override { return _inner->SchemaVersion(); }
  std::string Kind() const override { return _inner->Kind(); }
  bool Healthy() override { return true; }

 private:
  std::shared_ptr<Storage> _inner;
  int _conflicts;
};

TEST(StorageFailures, UnavailableStorageAnswers1123AndLostRacesAreRetried) {
  Backend down(std::make_shared<UnreachableStorage>(), RealContent(), {});
  EXPECT_EQ(down.LoginWithDeviceId({{"deviceId", "d"}}).code, ErrorCode::SERVICE_UNAVAILABLE);
  // Compared as a number, so renumbering the enum is caught even if its names stay the same.
  EXPECT_EQ(static_cast<int>(down.CallFunction("t", "doSpin", {{"noOfSpinsBet", 1}}).code), 1123);
  // With no storage to ask, the log-in check still answers false instead of an error.
  EXPECT_EQ(down.IsLoggedIn("t").value["loggedIn"], false);

  TempDir dir;
  auto real = std::make_shared<SqliteStorage>(dir.Path() + "/race.db");
  BackendOptions options;
  options.conflictRetries = 3;
  // Three retries make four attempts in all: three lose the race and the fourth succeeds.
  Backend retried(std::make_shared<RacingStorage>(real, 3), RealContent(), options);
  EXPECT_TRUE(retried.LoginWithDeviceId({{"deviceId", "d"}}).Ok());
  // One more conflict uses up all four attempts, and the lost race is then reported as an
  // unavailable service.
  Backend exhausted(std::make_shared<RacingStorage>(real, 4), RealContent(), options);
  EXPECT_EQ(exhausted.LoginWithDeviceId({{"deviceId", "d"}}).code, ErrorCode::SERVICE_UNAVAILABLE);
}

}  // namespace
}  // namespace Zorbel::Server::Testing
