// The storage layer itself: migrations, transactions, and opening failures.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/ledger_audit.h"
#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"
#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

class StorageTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { ZORBEL_MAKE_STORAGE_OR_SKIP(_storage, _location, GetParam(), _dir); }
  TempDir _dir;
  std::string _location;
  std::shared_ptr<Storage> _storage;
};

TEST_P(StorageTest, MigrationsReachTheLatestVersionOnceAndKeepData) {
  const int latest = GetParam() == "sqlite" ? SqliteStorage::Migrations().back().version
                                            : PostgresStorage::Migrations().back().version;
  EXPECT_EQ(_storage->SchemaVersion(), latest);
  {
    auto tx = _storage->Begin();
    tx->CreatePlayer("p1", "h1", 1);
    tx->WriteData("p1", "coins", "7");
    tx->Commit();
  }
  _storage.reset();
  auto reopened = ReopenStorage(GetParam(), _location);  // a restart runs nothing twice
  EXPECT_EQ(reopened->SchemaVersion(), latest);
  auto tx = reopened->Begin();
  EXPECT_EQ(tx->ReadData("p1", {"coins"}).at("coins"), "7");
}

TEST_P(StorageTest, ATransactionWithoutCommitLeavesNoTrace) {
  {
    auto tx = _storage->Begin();
    tx->CreatePlayer("p1", "h1", 1);
    tx->Commit();
  }
  {
    auto tx = _storage->Begin();
    tx->WriteData("p1", "coins", "1000000");
    tx->AppendLedger({"p1", "doSpin", "coins", "1000000", "1000000", 2});
    tx->AddInventoryItem("p1", {"1_1", "i1"}, 2);
  }  // destroyed without Commit
  auto tx = _storage->Begin();
  EXPECT_TRUE(tx->ReadAllData("p1").empty());
  EXPECT_TRUE(tx->ReadLedger("p1").empty());
  EXPECT_TRUE(tx->ReadInventory("p1").empty());
}

TEST_P(StorageTest, ADeviceHasOneAccountAndSessionsExpire) {
  {
    auto tx = _storage->Begin();
    tx->CreatePlayer("p1", "same-device", 1);
    tx->InsertSession("t1", "p1", 1, 100);
    tx->Commit();
  }
  {
    auto tx = _storage->Begin();
    EXPECT_THROW(tx->CreatePlayer("p2", "same-device", 1), StorageConflict);
  }
  auto tx = _storage->Begin();
  EXPECT_EQ(tx->FindPlayerByDevice("same-device"), std::optional<std::string>("p1"));
  EXPECT_TRUE(tx->FindSession("t1", 99).has_value());
  EXPECT_FALSE(tx->FindSession("t1", 100).has_value());
  tx->DeleteExpiredSessions(100);
  EXPECT_FALSE(tx->FindSession("t1", 0).has_value());
}

// Many callers at once, so that the SQLite writer commits them in groups: each one's work is kept or
// dropped whole, whatever the others in its group do.
TEST_P(StorageTest, WorkRunAtOnceByManyCallersIsEachAllOrNothing) {
  _storage->Run([](StorageTransaction& tx) {
    tx.CreatePlayer("p1", "h1", 1);
    return true;
  });
  constexpr int CALLERS = 48;
  std::vector<std::thread> callers;
  std::atomic<int> thrown{0}, conflicts{0};
  for (int i = 0; i < CALLERS; ++i) {
    callers.emplace_back([&, i] {
      try {
        _storage->Run([&](StorageTransaction& tx) {
          tx.WriteData("p1", "k" + std::to_string(i), "v");
          if (i % 4 == 0) throw std::runtime_error("the request fails");
          if (i % 4 == 1) tx.CreatePlayer("dup", "h-dup", 1);  // one of them wins the unique key
          return i % 4 != 3;                                   // refused: rolled back, no error
        });
      } catch (const StorageConflict&) {
        ++conflicts;
      } catch (const std::runtime_error&) {
        ++thrown;
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(thrown, CALLERS / 4);
  EXPECT_EQ(conflicts, CALLERS / 4 - 1);
  auto tx = _storage->Begin();
  const DataMap data = tx->ReadAllData("p1");
  int kept = 0;
  for (int i = 0; i < CALLERS; ++i) {
    const bool expected = i % 4 == 2 || (i % 4 == 1 && data.contains("k" + std::to_string(i)));
    kept += data.contains("k" + std::to_string(i));
    EXPECT_EQ(data.contains("k" + std::to_string(i)), expected) << i;
  }
  EXPECT_EQ(kept, CALLERS / 4 + 1) << "the plain ones and the one that took the unique key";
  EXPECT_TRUE(tx->PlayerExists("dup"));
}

TEST_P(StorageTest, SeveralKeysWrittenAtOnceKeepTheirTextExactly) {
  const DataMap values = {{"plain", "7"},
                          {"quote", "say \"hi\""},
                          {"backslash", "a\\b\\"},
                          {"array", "{1,2},{\"x\"}"},
                          {"empty", ""},
                          {"key, with {odd} \"text\"", "NULL"},
                          {"unicode", "\u00e9t\u00e9"}};
  {
    auto tx = _storage->Begin();
    tx->CreatePlayer("p1", "h1", 1);
    tx->WriteData("p1", "plain", "1");
    tx->WriteData("p1", values);  // adds new keys and replaces the stored one
    EXPECT_TRUE(tx->LockPlayer("p1"));
    EXPECT_FALSE(tx->LockPlayer("nobody"));
    tx->Commit();
  }
  EXPECT_EQ(_storage->Begin()->ReadAllData("p1"), values);
}

// A store may hold a transaction's ledger rows back and send them together: they still come back in the
// order of writing, with their text exact, to the transaction itself and after the commit, and a row the
// database refuses fails the transaction it belongs to.
TEST_P(StorageTest, LedgerRowsKeepTheirOrderAndTextAndFailWithTheirTransaction) {
  const std::vector<LedgerEntry> rows = {{"p1", "doSpin", "spins", "-1", "4", 10},
                                         {"p1", "doSpin", "coins", "123456789012345678901234567890", "1", 10},
                                         {"p1", "say \"hi\", {x}", "xp", "7", "7", -1},
                                         {"p1", "buyItems", "coins", "-5", "0", 9'000'000'000}};
  {
    auto tx = _storage->Begin();
    tx->CreatePlayer("p1", "h1", 1);
    tx->AppendLedger(rows[0]);
    tx->AppendLedger(rows[1]);
    tx->WriteData("p1", {{"coins", "1"}, {"spins", "4"}});
    tx->AppendLedger(rows[2]);
    EXPECT_EQ(tx->ReadLedger("p1").size(), 3u) << "the transaction sees its own rows";
    tx->AppendLedger(rows[3]);
    tx->Commit();
  }
  const auto stored = _storage->Begin()->ReadLedger("p1");
  ASSERT_EQ(stored.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(stored[i].function, rows[i].function) << i;
    EXPECT_EQ(stored[i].currency, rows[i].currency) << i;
    EXPECT_EQ(stored[i].delta, rows[i].delta) << i;
    EXPECT_EQ(stored[i].balanceAfter, rows[i].balanceAfter) << i;
    EXPECT_EQ(stored[i].at, rows[i].at) << i;
  }

  if (GetParam() == "postgres") {  // SQLite does not enforce the ledger's reference to its player
    EXPECT_THROW(_storage->Run([](StorageTransaction& tx) {
      tx.WriteData("p1", {{"coins", "2"}});
      tx.AppendLedger({"nobody", "doSpin", "coins", "1", "1", 11});
      return true;
    }),
                 StorageUnavailable);
  }
  auto tx = _storage->Begin();
  EXPECT_EQ(tx->ReadAllData("p1").at("coins"), "1");
  EXPECT_EQ(tx->ReadLedger("p1").size(), rows.size());
}

// The session check and the player lock, which a store may do in one statement: a live ticket gives its
// player and expiry, an expired or unknown one nothing, and the lock makes a second request of the player
// wait until the first one ends.
TEST_P(StorageTest, ASessionFoundWithItsPlayerLockedHoldsTheNextRequestOfThatPlayer) {
  _storage->Run([](StorageTransaction& tx) {
    tx.CreatePlayer("p1", "h1", 1);
    tx.InsertSession("live", "p1", 1, 100);
    tx.InsertSession("old", "p1", 1, 50);
    return true;
  });
  {
    auto tx = _storage->Begin();
    const auto found = tx->FindSessionAndLockPlayer("live", 60);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->playerId, "p1");
    EXPECT_EQ(found->expiresAt, 100);
    EXPECT_TRUE(found->playerExists);
    EXPECT_FALSE(tx->FindSessionAndLockPlayer("old", 60).has_value());
    EXPECT_FALSE(tx->FindSessionAndLockPlayer("unknown", 60).has_value());
  }
  if (GetParam() != "postgres") return;  // SQLite has one writer: its transactions never overlap

  auto first = _storage->Begin();
  ASSERT_TRUE(first->FindSessionAndLockPlayer("live", 60).has_value());
  std::atomic<bool> firstEnded{false}, secondLocked{false};
  std::thread second([&] {
    auto tx = _storage->Begin();
    tx->FindSessionAndLockPlayer("live", 60);
    EXPECT_TRUE(firstEnded) << "the second request took the player while the first held it";
    secondLocked = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(secondLocked);
  firstEnded = true;
  first->Commit();
  second.join();
  EXPECT_TRUE(secondLocked);
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageTest, ::testing::Values("sqlite", "postgres"), StorageName);

TEST(StorageOpening, UnreachableDatabasesFailWithTheirLocation) {
  try {
    SqliteStorage storage("/nonexistent-folder/zorbel.db");
    FAIL() << "opened a database in a missing folder";
  } catch (const StorageUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/zorbel.db"), std::string::npos) << e.what();
  }
  EXPECT_THROW(PostgresStorage("host=/nonexistent-socket-folder port=5432 dbname=x connect_timeout=2", 2),
               StorageUnavailable);
}

}  // namespace
}  // namespace Zorbel::Server::Testing

namespace Zorbel::Server::Testing {
namespace {

TEST(SqliteReaders, ReadCommittedDataWhileTheWriterHoldsItsTransactionAndRefuseWrites) {
  TempDir dir;
  SqliteStorage storage(dir.Path() + "/readers.db");
  storage.Run([](StorageTransaction& tx) {
    tx.CreatePlayer("p1", "h1", 1);
    tx.WriteData("p1", "coins", "7");
    return true;
  });
  auto writer = storage.Begin();  // holds the writer's connection and the write lock
  writer->WriteData("p1", "coins", "8");
  std::string seen;
  std::thread reader([&] {
    storage.Read([&](StorageTransaction& tx) {
      seen = tx.ReadData("p1", {"coins"}).at("coins");
      return true;
    });
  });
  reader.join();         // would wait forever if reads went through the writer
  EXPECT_EQ(seen, "7");  // the committed value, not the open transaction's
  writer.reset();
  EXPECT_THROW(storage.Read([](StorageTransaction& tx) {
    tx.WriteData("p1", "coins", "1000");
    return true;
  }),
               StorageUnavailable);
  storage.Read([&](StorageTransaction& tx) {
    EXPECT_EQ(tx.ReadData("p1", {"coins"}).at("coins"), "7");
    return true;
  });
}

TEST(LedgerAudit, FindsBalancesTheLedgerDoesNotExplain) {
  TempDir dir;
  SqliteStorage storage(dir.Path() + "/audit.db");
  {
    auto tx = storage.Begin();
    tx->CreatePlayer("honest", "h1", 1);
    tx->CreatePlayer("edited", "h2", 1);
    for (const char* player : {"honest", "edited"}) {
      tx->AppendLedger({player, "returnPlayer", "coins", "500", "500", 1});
      tx->AppendLedger({player, "doSpin", "coins", "20", "520", 2});
      tx->WriteData(player, "coins", "520");
    }
    tx->WriteData("edited", "coins", "99999");                      // changed behind the ledger's back
    tx->AppendLedger({"edited", "doSpin", "spins", "-1", "5", 3});  // a balance that does not follow
    tx->Commit();
  }
  const auto findings = AuditAll(storage);
  ASSERT_EQ(findings.size(), 3u);
  for (const auto& f : findings) EXPECT_EQ(f.playerId, "edited") << f.problem;
  EXPECT_NE(findings[0].problem.find("balance after 5"), std::string::npos) << findings[0].problem;
}

}  // namespace
}  // namespace Zorbel::Server::Testing

namespace Zorbel::Server::Testing {
namespace {

TEST(PostgresReconnect, RequestsAfterADatabaseRestartUseNewConnections) {
  std::string missing;
  PgCluster* cluster = PgCluster::Shared(missing);
  if (!cluster) {
    if (InCi()) FAIL() << missing;
    GTEST_SKIP() << missing;
  }
  auto storage = std::make_shared<PostgresStorage>(cluster->CreateDatabase(), 2);
  Backend backend(storage, RealContent(), {});
  const std::string ticket = backend.LoginWithDeviceId({{"deviceId", "reconnect"}}).value["sessionTicket"];
  ASSERT_TRUE(backend.CallFunction(ticket, "returnPlayer", nullptr).Ok());
  ASSERT_TRUE(cluster->Restart());
  for (int i = 0; i < 5; ++i) {  // more requests than pooled connections: none may be lost or leaked
    const Response r = backend.CallFunction(ticket, "refreshSpin", nullptr);
    EXPECT_TRUE(r.Ok()) << r.report;
  }
  EXPECT_TRUE(storage->Healthy());
}

}  // namespace
}  // namespace Zorbel::Server::Testing
