// Many parallel requests for one player, through two server instances on one database, never lose an
// update or make coins: afterwards the ledger adds up to the balances.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

using nlohmann::json;

class ConcurrencyTest : public BackendTest {};

TEST_P(ConcurrencyTest, ParallelSpinsMergesAndBuysOfOnePlayerKeepTheLedgerExact) {
  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  CallOk("spinCheat", {{"noOfSpins", 100000}});
  CallOk("coinCheat", {{"noOfCoins", 1000000}});
  // A second instance on its own connection to the same database, as a second server process would be.
  BackendOptions options;
  options.developerMode = true;
  options.sessionLifetimeSeconds = 400 * 86400;
  auto other = std::make_unique<Backend>(ReopenStorage(GetParam(), _location), RealContent(), options, _clock,
                                         std::make_shared<Mt64RandomSource>(777));
  constexpr int THREADS = 8, REQUESTS = 25;
  std::atomic<int> failures{0}, spins{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      Backend& backend = t % 2 ? *other : *_backend;
      for (int i = 0; i < REQUESTS; ++i) {
        Response r;
        switch ((t + i) % 4) {
          case 0:
          case 1:
            r = backend.CallFunction(_ticket, "doSpin", {{"noOfSpinsBet", 1}});
            if (r.Ok() && !r.value.contains("spin_outcome")) ++spins;
            break;
          case 2:
            r = backend.CallFunction(
                _ticket, "mergeRequest",
                {{"requests",
                  {{{"RequestType", "buy"}, {"ItemId", "1_1"}}, {{"RequestType", "sell"}, {"ItemId", "1_1"}}}},
                 {"hasBuySell", true},
                 {"tutorialIncreament", 0}});
            break;
          default:
            r = backend.CallFunction(_ticket, "coinCheat", {{"noOfCoins", 3}});
        }
        if (!r.Ok()) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(spins, THREADS * REQUESTS / 2);
  // Every spin paid exactly one spin: none was lost or applied twice.
  int64_t spinDebits = 0;
  for (const auto& entry : _backend->ReadLedger(_player)) {
    if (entry.function == "doSpin" && entry.currency == "spins" && entry.delta == "-1") ++spinDebits;
  }
  EXPECT_EQ(spinDebits, spins.load());
  EXPECT_EQ(Data("1_1"), std::to_string(THREADS * REQUESTS / 4)) << "every buy counted once";
  EXPECT_EQ(AuditPlayer(*_storage, _player), "");
}

TEST_P(ConcurrencyTest, ParallelFirstLoginsOfOneDeviceMakeOneAccount) {
  std::vector<std::string> ids(6);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    threads.emplace_back([&, i] {
      const Response r = _backend->LoginWithDeviceId({{"deviceId", "racing-device"}});
      if (r.Ok()) ids[i] = r.value["playerId"];
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& id : ids) EXPECT_EQ(id, ids.front());
  EXPECT_FALSE(ids.front().empty());
}

INSTANTIATE_TEST_SUITE_P(Storage, ConcurrencyTest, ::testing::Values("sqlite", "postgres"), StorageName);

}  // namespace
}  // namespace Zorbel::Server::Testing
