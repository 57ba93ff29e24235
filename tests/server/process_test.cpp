// The real zorbel-server processes: killed in the middle of load, restarted, and two of them sharing one
// PostgreSQL. Clients talk to 127.0.0.1 only, in bounded loops.
#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "server/sqlite_storage.h"
#include "server_fixture.h"
#include "server_process.h"

namespace Zorbel::Server::Testing {
namespace {

using nlohmann::json;

// Runs a separate server process against a database whose location the test also knows, so the
// test can reopen the store and check it after the server has gone.
class ProcessTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The probe is released when SetUp() returns, leaving the database to the server processes.
    std::shared_ptr<Storage> probe;
    ZORBEL_MAKE_STORAGE_OR_SKIP(probe, _location, GetParam(), _dir);  // makes the database and migrates it
  }
  // Port 0 lets the server choose a free port, which the tests then read from Port(). A fixed port
  // is passed when a clash is wanted.
  ServerProcess Start(int port = 0) {
    std::vector<std::string> args{"--port", std::to_string(port), "--developer-mode", "--log-level",
                                  "error",  "--content",          ZORBEL_CONTENT_DIR, "--threads",
                                  "8"};
    if (GetParam() == "sqlite") {
      args.insert(args.end(), {"--sqlite-path", _location});
    } else {
      args.insert(args.end(), {"--storage", "postgres", "--postgres", _location});
    }
    return ServerProcess(args);
  }
  static json Post(int port, const std::string& path, const json& body, const std::string& ticket = "",
                   const std::string& idempotencyKey = "") {
    // A new client for each call means the load threads share no connection.
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(10);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    if (!idempotencyKey.empty()) headers.emplace("Idempotency-Key", idempotencyKey);
    auto res = client.Post(path.c_str(), headers, body.dump(), "application/json");
    // Null means that no answer arrived. Load() and the retry test take it as the sign that the
    // server is gone.
    if (!res) return nullptr;
    return json::parse(res->body, nullptr, false);
  }
  static std::string Login(int port, const std::string& device, std::string* player = nullptr) {
    const json answer = Post(port, "/v1/login", {{"deviceId", device}});
    if (player) *player = answer["data"]["playerId"];
    return answer["data"]["sessionTicket"];
  }
  // Spins, and buys and sells, in a loop until the server stops answering or the loop ends.
  static int Load(int port, const std::string& ticket, int requests) {
    int answered = 0;
    for (int i = 0; i < requests; ++i) {
      const json body =
          i % 3 == 2
              ? json{{"requests",
                      {{{"RequestType", "buy"}, {"ItemId", "1_1"}}, {{"RequestType", "sell"}, {"ItemId", "1_1"}}}},
                     {"hasBuySell", true},
                     {"tutorialIncreament", 0}}
              : json{{"noOfSpinsBet", 1}};
      const json answer = Post(port, i % 3 == 2 ? "/v1/functions/mergeRequest" : "/v1/functions/doSpin", body, ticket);
      if (answer.is_null()) break;
      ++answered;
    }
    return answered;
  }

  TempDir _dir;
  std::string _location;
};

TEST_P(ProcessTest, KilledMidLoadTheLedgerAndBalancesStillAgreeAfterRestart) {
  std::vector<std::string> players(4), tickets(4);
  {
    ServerProcess server = Start();
    ASSERT_GT(server.Port(), 0);
    for (std::size_t i = 0; i < players.size(); ++i) {
      tickets[i] = Login(server.Port(), "crash-device-" + std::to_string(i), &players[i]);
      Post(server.Port(), "/v1/functions/unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}},
           tickets[i]);
      // The spins and coins granted here are meant to last through the load, which makes at most
      // 2000 one-spin bets per player.
      Post(server.Port(), "/v1/functions/spinCheat", {{"noOfSpins", 100000}}, tickets[i]);
      Post(server.Port(), "/v1/functions/coinCheat", {{"noOfCoins", 100000}}, tickets[i]);
    }
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < players.size(); ++i) {
      clients.emplace_back([&, i] { answered += Load(server.Port(), tickets[i], 3000); });
    }
    // Long enough for some requests to be answered, and short enough that the 3000 per client are
    // still under way at the kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // SIGKILL can't be caught, so the server gets no chance to finish or flush anything.
    const int status = server.Stop(SIGKILL);
    // The clients end by themselves, because their next request gets no answer once the server is
    // dead.
    for (auto& c : clients) c.join();
    // Shows that the server was still running when the signal came and had not already exited.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_GT(answered, 0);
  }
  ServerProcess restarted = Start();
  ASSERT_GT(restarted.Port(), 0);
  for (std::size_t i = 0; i < players.size(); ++i) {
    // The tickets issued before the crash are still valid: sessions live in the database.
    EXPECT_EQ(Post(restarted.Port(), "/v1/functions/refreshSpin", nullptr, tickets[i])["code"], 0);
  }
  EXPECT_EQ(restarted.Stop(SIGTERM), 0) << "a clean shutdown on SIGTERM";
  // The store is read after the server has stopped, so nothing changes during the audit.
  auto storage = ReopenStorage(GetParam(), _location);
  for (const auto& player : players) EXPECT_EQ(AuditPlayer(*storage, player), "") << player;
}

// The spins a player's doSpin calls spent: one negative "spins" entry per applied spin.
int AppliedSpins(Storage& storage, const std::string& player) {
  auto tx = storage.Begin();
  int applied = 0;
  for (const auto& entry : tx->ReadLedger(player)) {
    // The comparison adds 1 or 0. The amount is text, so a leading minus marks a spend: "-1"
    // counts, while spins won back by the same function do not.
    applied += entry.function == "doSpin" && entry.currency == "spins" && entry.delta.front() == '-';
  }
  return applied;
}

TEST_P(ProcessTest, KilledUnderLoadEveryRetriedSpinIsAppliedOnce) {
  constexpr int PLAYERS = 4;
  // Thread i writes only to element i of lost and answered, so no lock is needed; the main thread
  // reads them after the joins.
  std::vector<std::string> players(PLAYERS), tickets(PLAYERS), lost(PLAYERS);
  std::vector<int> answered(PLAYERS, 0);
  {
    ServerProcess server = Start();
    ASSERT_GT(server.Port(), 0);
    for (int i = 0; i < PLAYERS; ++i) {
      tickets[i] = Login(server.Port(), "retry-device-" + std::to_string(i), &players[i]);
      Post(server.Port(), "/v1/functions/spinCheat", {{"noOfSpins", 100000}}, tickets[i]);
    }
    std::vector<std::thread> clients;
    for (int i = 0; i < PLAYERS; ++i) {
      clients.emplace_back([&, i] {
        for (int n = 0; n < 5000; ++n) {
          // The player id and the loop number give each spin its own key, and a retry can repeat
          // that key exactly.
          const std::string key = players[i] + "-" + std::to_string(n);
          if (Post(server.Port(), "/v1/functions/doSpin", {{"noOfSpinsBet", 1}}, tickets[i], key).is_null()) {
            lost[i] = key;  // the answer never came: applied or not, nobody knows
            return;
          }
          ++answered[i];
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Stop(SIGKILL);
    for (auto& c : clients) c.join();
  }
  ServerProcess restarted = Start();
  ASSERT_GT(restarted.Port(), 0);
  for (int i = 0; i < PLAYERS; ++i) {
    // Empty when this client got an answer to all its requests, which leaves nothing to retry.
    if (lost[i].empty()) continue;
    // The client's retry with the same key: applied now if the crash lost it, else answered as stored.
    EXPECT_EQ(Post(restarted.Port(), "/v1/functions/doSpin", {{"noOfSpinsBet", 1}}, tickets[i], lost[i])["code"], 0);
    // The lost spin counts once, whether the crash came before or after it was stored.
    ++answered[i];
  }
  restarted.Stop(SIGTERM);
  auto storage = ReopenStorage(GetParam(), _location);
  for (int i = 0; i < PLAYERS; ++i) {
    EXPECT_EQ(AuditPlayer(*storage, players[i]), "") << players[i];
    // With 40 answers before the kill and one retried key, the ledger must hold 41 spends. 42
    // would mean the retry was applied a second time, and 40 that a spin was lost.
    EXPECT_EQ(AppliedSpins(*storage, players[i]), answered[i]) << "a spin applied twice or lost, " << players[i];
  }
}

TEST_P(ProcessTest, ASecondServerOnAPortInUseExitsWithCode1) {
  ServerProcess first = Start();
  ASSERT_GT(first.Port(), 0);
  ServerProcess second = Start(first.Port());
  // Port() is 0 when the process never reported a listening port.
  EXPECT_EQ(second.Port(), 0) << "the second server said it listens";
  // The process should have ended by itself already. WIFEXITED below checks that it returned an
  // exit code and was not ended by this signal.
  const int status = second.Stop(SIGKILL);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Post(first.Port(), "/v1/is-logged-in", nullptr)["code"], 0) << "the first one still serves";
}

INSTANTIATE_TEST_SUITE_P(Storage, ProcessTest, ::testing::Values("sqlite", "postgres"), StorageName);

// A type of its own lets these tests be instantiated for PostgreSQL alone, while the ProcessTest
// cases run on both stores.
class TwoProcessTest : public ProcessTest {};

TEST_P(TwoProcessTest, TwoServersOnOnePostgresServeOnePlayerConsistently) {
  ServerProcess a = Start(), b = Start();
  ASSERT_GT(a.Port(), 0);
  ASSERT_GT(b.Port(), 0);
  std::string player;
  // The ticket comes from server a and is used on b straight away, which works only if sessions
  // are read from the shared database.
  const std::string ticket = Login(a.Port(), "shared-device", &player);
  Post(b.Port(), "/v1/functions/unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}}, ticket);
  Post(a.Port(), "/v1/functions/spinCheat", {{"noOfSpins", 10000}}, ticket);
  Post(b.Port(), "/v1/functions/coinCheat", {{"noOfCoins", 10000000}}, ticket);
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  // Even threads call a and odd ones call b, all for the same player, so the two processes compete
  // for the same rows.
  for (int t = 0; t < 6; ++t)
    clients.emplace_back([&, t] { answered += Load(t % 2 ? b.Port() : a.Port(), ticket, 30); });
  for (auto& c : clients) c.join();
  // 6 threads with 30 requests each make 180, so no request went without an answer.
  EXPECT_EQ(answered, 180);
  const json keys = {{"keys", {"coins", "spins", "xp", "1_1"}}};
  EXPECT_EQ(Post(a.Port(), "/v1/player-data", keys, ticket), Post(b.Port(), "/v1/player-data", keys, ticket));
  // Each thread trades when i % 3 == 2, which is 10 times in 30, so 6 threads make 60 buys. The
  // sells do not lower this value.
  EXPECT_EQ(Post(a.Port(), "/v1/player-data", keys, ticket)["data"]["data"]["1_1"], "60") << "every buy counted once";
  auto storage = ReopenStorage(GetParam(), _location);
  EXPECT_EQ(AuditPlayer(*storage, player), "");
}

INSTANTIATE_TEST_SUITE_P(Storage, TwoProcessTest, ::testing::Values("postgres"), StorageName);

}  // namespace
}  // namespace Zorbel::Server::Testing

namespace Zorbel::Server::Testing {
namespace {

// Runs zorbel-server with the given environment prefix and flags; answers its exit code and output.
std::pair<int, std::string> RunServerCommand(const std::string& environment, const std::string& flags) {
  // The environment goes in front as shell assignments, so it applies to this one command.
  // Standard error is dropped, and the output holds standard output alone.
  const std::string command =
      environment + " " + std::string(ZORBEL_BINARY_DIR) + "/app/zorbel-server " + flags + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose returns a wait status, not an exit code. A process ended by a signal is reported as -1.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ServerCommand, AuditReadsTheEnvironmentAndReportsEditedBalances) {
  TempDir dir;
  const std::string path = dir.Path() + "/audit.db";
  std::string player;
  {
    // The block closes this store before the command opens the same file.
    auto storage = std::make_shared<SqliteStorage>(path);
    Backend backend(storage, RealContent(), {});
    player = backend.LoginWithDeviceId({{"deviceId", "audited"}}).value["playerId"];
    // The second login with the same device finds the player created above, so the ticket and the
    // id belong together.
    const std::string ticket = backend.LoginWithDeviceId({{"deviceId", "audited"}}).value["sessionTicket"];
    backend.CallFunction(ticket, "doSpin", {{"noOfSpinsBet", 1}});
  }
  const std::string environment = "ZORBEL_SERVER_SQLITE_PATH=" + path + " ZORBEL_SERVER_LOG_LEVEL=off";
  EXPECT_EQ(RunServerCommand(environment, "--audit").first, 0);
  {
    SqliteStorage storage(path);
    auto tx = storage.Begin();
    // Writes the balance directly, with no ledger entry to explain it, which is the mismatch the
    // audit must report.
    tx->WriteData(player, "coins", "1000000000");
    tx->Commit();
  }
  const auto [code, output] = RunServerCommand(environment, "--audit");
  // Exit code 3 is the audit's answer for balances that disagree, as opposed to 0 for a matching
  // ledger.
  EXPECT_EQ(code, 3);
  EXPECT_NE(output.find(player), std::string::npos) << output;
  EXPECT_NE(output.find("stored coins 1000000000"), std::string::npos) << output;
  // An unknown storage name must make the command fail and not fall back to the SQLite path that
  // is also set.
  EXPECT_NE(RunServerCommand(environment + " ZORBEL_SERVER_STORAGE=oracle", "--audit").first, 0);
}

}  // namespace
}  // namespace Zorbel::Server::Testing
