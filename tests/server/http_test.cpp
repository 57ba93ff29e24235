// The HTTP front over loopback: routes, the answer envelope and every kind of bad request.
#include <gtest/gtest.h>

#include <httplib.h>

#include "server/http_front.h"
#include "server/sqlite_storage.h"
#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

using nlohmann::json;

// Each test gets its own database file, backend, server and client. Members are destroyed in
// reverse order of declaration: the client first, then the front, which was built on a reference
// to the backend, then the backend, and last the folder that holds the database.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BackendOptions options;
    options.developerMode = true;
    _backend =
        std::make_unique<Backend>(std::make_shared<SqliteStorage>(_dir.Path() + "/http.db"), RealContent(), options);
    HttpSettings settings;
    // Port 0 lets the system pick a free port, so the client can be made only after Start(), when
    // Port() has the real number.
    settings.port = 0;
    settings.workerThreads = 4;
    // Small enough that the 4098-byte body in the bad-request table goes over it, while the other
    // bodies stay well under.
    settings.maxBodyBytes = 2048;
    _front = std::make_unique<HttpFront>(*_backend, settings);
    _front->Start();
    _client = std::make_unique<httplib::Client>("127.0.0.1", _front->Port());
  }

  // POSTs a body; returns the HTTP status and the parsed answer.
  std::pair<int, json> Post(const std::string& path, const std::string& body, const std::string& ticket = "") {
    httplib::Headers headers;
    // An empty ticket sends no Authorization header at all, which is a different case from sending
    // a wrong ticket.
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    auto res = _client->Post(path.c_str(), headers, body, "application/json");
    // Status 0 stands for a call that got no HTTP answer, so it can't be mistaken for a real
    // status.
    if (!res) return {0, nullptr};
    // With exceptions turned off, a body that is not JSON becomes a discarded value instead of
    // throwing out of the test.
    return {res->status, json::parse(res->body, nullptr, false)};
  }

  std::string Login() { return Post("/v1/login", R"({"deviceId":"http-device"})").second["data"]["sessionTicket"]; }

  TempDir _dir;
  std::unique_ptr<Backend> _backend;
  std::unique_ptr<HttpFront> _front;
  std::unique_ptr<httplib::Client> _client;
};

TEST_F(HttpTest, OperationsAnswerInTheEnvelope) {
  const auto [status, login] = Post("/v1/login", R"({"deviceId":"http-device"})");
  ASSERT_EQ(status, 200);
  EXPECT_EQ(login["code"], 0);
  // The database is new for this test, so the first login with this device must create the player.
  EXPECT_EQ(login["data"]["newlyCreated"], true);
  const std::string ticket = login["data"]["sessionTicket"];

  EXPECT_EQ(Post("/v1/functions/returnPlayer", "", ticket).second, json({{"code", 0}, {"data", {{"success", true}}}}));
  const auto spin = Post("/v1/functions/doSpin", R"({"noOfSpinsBet":1})", ticket);
  EXPECT_EQ(spin.first, 200);
  // One spin paid from 50; a free-spin outcome (drawn at random) gives some back, and a quest the spin
  // completes may add spins the answer leaves out but the store holds.
  const int spins = spin.second["data"]["spin"];
  // One spin from 50 leaves 49. Bonus 2 must show more than that, and any other outcome exactly
  // 49.
  EXPECT_TRUE(spin.second["data"]["bonus"] == 2 ? spins > 49 : spins == 49) << spin.second.dump();
  // The outer "data" belongs to the envelope and the inner one to the operation's answer. The
  // value is stored as text, hence the stoi below.
  const std::string stored = Post("/v1/player-data", R"({"keys":["spins"]})", ticket).second["data"]["data"]["spins"];
  EXPECT_GE(std::stoi(stored), spins);
  EXPECT_EQ(Post("/v1/is-logged-in", "", ticket).second["data"]["loggedIn"], true);
  EXPECT_EQ(Post("/v1/catalog", "", ticket).first, 200);
  EXPECT_EQ(Post("/v1/inventory", "", ticket).second["data"]["items"], json::array());
  EXPECT_EQ(Post("/v1/title-data", R"({"keys":["MinVersion"]})", ticket).first, 200);

  auto health = _client->Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(json::parse(health->body)["status"], "ok");
  auto noop = _client->Get("/v1/noop");
  ASSERT_TRUE(noop);
  EXPECT_EQ(noop->status, 200);
}

TEST_F(HttpTest, BadRequestsGetAJsonErrorNeverACrash) {
  const std::string ticket = Login();
  // One row is one request with the HTTP status and envelope code it must get. The rows cover a
  // missing and an unknown ticket, cut-off JSON, an argument of the wrong type, an array in place
  // of an object, unknown names, a body over the limit and bytes that are not UTF-8.
  struct Case {
    std::string path, body, ticket;
    int status;
    int code;
  } cases[] = {
      {"/v1/functions/doSpin", R"({"noOfSpinsBet":1})", "", 401, 1001},
      {"/v1/functions/doSpin", R"({"noOfSpinsBet":1})", "not-a-ticket", 401, 1001},
      {"/v1/functions/doSpin", R"({"noOfSpinsBet":)", ticket, 400, 1000},
      {"/v1/functions/doSpin", R"({"noOfSpinsBet":"one"})", ticket, 400, 1000},
      {"/v1/functions/doSpin", "[1,2]", ticket, 400, 1000},
      {"/v1/functions/noSuchFunction", "{}", ticket, 404, 1002},
      {"/v1/functions/coinCheat", std::string(4096, ' ') + "{}", ticket, 413, 1005},
      {"/v1/no-such-route", "{}", ticket, 404, 1002},
      {"/v1/login", "\xff\xfe", "", 400, 1000},
  };
  for (const auto& c : cases) {
    const auto [status, answer] = Post(c.path, c.body, c.ticket);
    // The body is cut to 30 characters so that a failure does not print the 4098-byte one.
    EXPECT_EQ(status, c.status) << c.path << " " << c.body.substr(0, 30);
    EXPECT_EQ(answer["code"], c.code) << c.path << " " << answer.dump();
    EXPECT_TRUE(answer["report"].is_string());
  }
  // The route exists for POST, but a GET on it must still answer with the JSON envelope, here with
  // the not-found code.
  auto get = _client->Get("/v1/functions/doSpin");
  ASSERT_TRUE(get);
  EXPECT_EQ(json::parse(get->body)["code"], 1002);
}

TEST_F(HttpTest, TheIdempotencyKeyHeaderMakesARetrySafe) {
  const std::string ticket = Login();
  Post("/v1/functions/returnPlayer", "", ticket);
  // All three spins below send this same key; what differs between them is the body.
  const httplib::Headers headers{{"Authorization", "Bearer " + ticket}, {"Idempotency-Key", "retry-7"}};
  // Reads the balance back from the store, because a replayed answer looks the same whether or not
  // the spin was applied again.
  auto storedSpins = [&] {
    return Post("/v1/player-data", R"({"keys":["spins"]})", ticket).second["data"]["data"]["spins"];
  };
  auto first = _client->Post("/v1/functions/doSpin", headers, R"({"noOfSpinsBet":1})", "application/json");
  ASSERT_TRUE(first);
  // What the spin stored (a quest it completed may have added spins the answer leaves out).
  const json afterFirst = storedSpins();
  // The same arguments with other spacing: the retry must match by its JSON content, not by the
  // raw bytes of the body.
  auto again = _client->Post("/v1/functions/doSpin", headers, R"({ "noOfSpinsBet": 1 })", "application/json");
  ASSERT_TRUE(again);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(json::parse(again->body), json::parse(first->body));
  EXPECT_EQ(storedSpins(), afterFirst) << "the retry applied nothing";
  // A bet of 2 under the key that was used for a bet of 1 is another request, so it must be
  // refused instead of being given the stored answer.
  auto other = _client->Post("/v1/functions/doSpin", headers, R"({"noOfSpinsBet":2})", "application/json");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 422);
  EXPECT_EQ(json::parse(other->body)["error"], "IDEMPOTENCY_KEY_REUSED");
}

TEST_F(HttpTest, StopFinishesAndFreesThePort) {
  // Read before Stop(), while the server is still listening on it.
  const int port = _front->Port();
  _front->Stop();
  httplib::Client late("127.0.0.1", port);
  late.set_connection_timeout(1);
  // A false result means no HTTP answer came at all; an error status would still count as an
  // answer.
  EXPECT_FALSE(late.Get("/healthz"));
}

}  // namespace
}  // namespace Zorbel::Server::Testing
