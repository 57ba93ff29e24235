// The client SDK over both transports: answers on a later frame on the main thread, the session
// ticket carried but never logged, unreachable servers as error answers, and the settings.
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include "online/sdk/backend_client.h"
#include "online/sdk/backend_settings.h"
#include "online/sdk/embedded_transport.h"
#include "online/sdk/http_transport.h"
#include "platform/engine_log.h"
#include "server/backend.h"
#include "server/http_front.h"
#include "tests/online/online_test_support.h"

namespace {

using namespace Zorbel::Platform;
using online_test::TestEngine;
using Zorbel::Contract::Call;
using Zorbel::Contract::Operation;
using Zorbel::Contract::Response;

// Passes every call on and remembers the tickets it carried.
class TicketSpy : public BackendTransport {
 public:
  // The tickets go into a vector owned by the caller, which must outlive this transport. Clients
  // made in one test all add to the same list, in the order of their calls.
  TicketSpy(std::unique_ptr<BackendTransport> inner, std::vector<std::string>& tickets)
      : _inner(std::move(inner)), _tickets(tickets) {}
  void Send(const Call& call, const std::string& ticket, const std::string& key, nlohmann::json request,
            AnswerCallback answer) override {
    _tickets.push_back(ticket);
    _inner->Send(call, ticket, key, std::move(request), std::move(answer));
  }

 private:
  std::unique_ptr<BackendTransport> _inner;
  std::vector<std::string>& _tickets;
};

class EmbeddedSdkTest : public ::testing::Test {
 protected:
  // A call passes from the client through the spy and the embedded transport to the fixture's one
  // backend. Clients share that backend, so a player made by one is known to the next.
  std::shared_ptr<BackendClient> MakeClient() {
    auto transport = std::make_unique<EmbeddedTransport>(test.engine(), backend);
    return std::make_shared<BackendClient>(std::make_unique<TicketSpy>(std::move(transport), tickets), "ZorbelTitle");
  }
  // Ticks until `done` or 60 frames.
  void RunUntil(const bool& done) {
    for (int i = 0; i < 60 && !done; ++i) test.Run(1);
  }

  TestEngine test;
  // Declared after test, because it opens its database in the engine's data folder and members are
  // built in the order of declaration.
  std::shared_ptr<Zorbel::Server::Backend> backend =
      EmbeddedTransport::OpenBackend(test.dataFolder() / "backend.db", ZORBEL_CONTENT_DIR);
  std::vector<std::string> tickets;
};

TEST_F(EmbeddedSdkTest, LoginAnswersOnALaterFrameAndLaterCallsCarryTheTicket) {
  // Starts before the first call, so the search for the ticket further down also covers the
  // messages of the log-in.
  LogCapture engineLog;
  auto client = MakeClient();
  std::optional<LoginResult> login;
  client->LoginWithAndroidDeviceID(
      "device-A", true, [&](const LoginResult& r) { login = r; },
      [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
  EXPECT_FALSE(login.has_value());  // never inside the call
  test.Run(1);
  ASSERT_TRUE(login.has_value());
  EXPECT_TRUE(login->newlyCreated);
  EXPECT_FALSE(login->playerId.empty());
  EXPECT_TRUE(client->IsClientLoggedIn());
  EXPECT_EQ(client->TitleId(), "ZorbelTitle");

  bool prepared = false;
  client->ExecuteFunction(
      "returnPlayer", nullptr, [&](const nlohmann::json&) { prepared = true; },
      [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
  RunUntil(prepared);
  std::optional<DataResult> data;
  client->GetUserData(
      login->playerId, {"current_tutorial_id", "no_such_key"}, [&](const DataResult& r) { data = r; },
      [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
  test.Run(1);
  ASSERT_TRUE(data && data->Data);
  EXPECT_TRUE(data->Data->contains("current_tutorial_id"));
  EXPECT_FALSE(data->Data->contains("no_such_key"));

  // The log-in, the function and the data read make three calls. The first has no ticket yet; the
  // other two must carry the same one, which is then the text searched for in the log.
  ASSERT_EQ(tickets.size(), 3u);
  EXPECT_TRUE(tickets[0].empty());
  EXPECT_FALSE(tickets[1].empty());
  EXPECT_EQ(tickets[1], tickets[2]);
  for (const auto& entry : engineLog.Entries()) {
    EXPECT_EQ(entry.message.find(tickets[1]), std::string::npos) << entry.message;
  }

  // The same device again is a returning player.
  auto second = MakeClient();
  // The second client has no session of its own, but the shared backend already knows the device,
  // so newlyCreated is false and the player id is the same.
  std::optional<LoginResult> again;
  second->LoginWithAndroidDeviceID("device-A", true, [&](const LoginResult& r) { again = r; }, {});
  test.Run(1);
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->newlyCreated);
  EXPECT_EQ(again->playerId, login->playerId);
}

// The client has never logged in. Its call is refused through the error callback on a later frame,
// and the report gives the code both by name and by number.
TEST_F(EmbeddedSdkTest, CallsWithoutASessionFailAndARefusedSessionLogsTheClientOut) {
  auto client = MakeClient();
  std::optional<BackendError> error;
  client->ExecuteFunction(
      "doSpin", {{"noOfSpinsBet", 1}}, [](const nlohmann::json&) { FAIL(); },
      [&](const BackendError& e) { error = e; });
  test.Run(1);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Code(), ErrorCode::NOT_LOGGED_IN);
  EXPECT_NE(error->GenerateErrorReport().find("NOT_LOGGED_IN (1001)"), std::string::npos);
  EXPECT_FALSE(client->IsClientLoggedIn());
}

// Keeps every operation until the test answers it.
class HeldTransport : public BackendTransport {
 public:
  struct Held {
    Call call;
    std::string key;
    AnswerCallback answer;
  };
  // Stores the callback instead of running it, so the test decides when each answer comes and in
  // which order. Calling a held answer runs the client's handling at once, with no frame in
  // between.
  void Send(const Call& call, const std::string&, const std::string& key, nlohmann::json,
            AnswerCallback answer) override {
    held.push_back({call, key, std::move(answer)});
  }
  std::vector<Held> held;
};

// Entry 0 of held is the first log-in, 1 is refreshSpin with the first ticket, 2 the second
// log-in. Refusing entry 1 must not end the session, because its ticket is no longer the current
// one. The same refusal of entry 3, sent with the second ticket, does end it.
TEST(BackendClientTest, ARefusalOfAnOldTicketKeepsTheSessionOfALaterLogIn) {
  auto transport = std::make_unique<HeldTransport>();
  // The client takes over the unique_ptr, but the transport object stays where it is, so this
  // reference is valid as long as the client lives.
  auto& held = transport->held;
  BackendClient client(std::move(transport), "T");
  const auto logIn = [&](const std::string& ticket) {
    client.LoginWithAndroidDeviceID("d", true, {}, {});
    held.back().answer(Response::Success({{"playerId", "P"}, {"sessionTicket", ticket}}));
  };
  logIn("first");
  EXPECT_EQ(held.back().call, Call::Of(Operation::LOGIN));
  client.ExecuteFunction("refreshSpin", nullptr, {}, {});  // goes out with the first ticket
  EXPECT_EQ(held.back().call, Call::Function("refreshSpin"));
  logIn("second");
  held[1].answer(Response::Failure(ErrorCode::NOT_LOGGED_IN, "expired"));
  EXPECT_TRUE(client.IsClientLoggedIn());

  client.ExecuteFunction("refreshSpin", nullptr, {}, {});
  held.back().answer(Response::Failure(ErrorCode::NOT_LOGGED_IN, "expired"));
  EXPECT_FALSE(client.IsClientLoggedIn());
}

// The two doSpin calls are equal in name and arguments, yet their 32-character keys must differ:
// they are two wanted spins, and a shared key would make the second look like a repeat of the
// first. The log-in stays unanswered, and the client sends the functions all the same.
TEST(BackendClientTest, EveryServerFunctionCallCarriesAFreshIdempotencyKey) {
  auto transport = std::make_unique<HeldTransport>();
  auto& held = transport->held;
  BackendClient client(std::move(transport), "T");
  client.LoginWithAndroidDeviceID("d", true, {}, {});
  client.ExecuteFunction("doSpin", {{"noOfSpinsBet", 1}}, {}, {});
  client.ExecuteFunction("doSpin", {{"noOfSpinsBet", 1}}, {}, {});
  client.GetUserInventory({}, {});
  ASSERT_EQ(held.size(), 4u);
  EXPECT_EQ(held[0].key, "");
  EXPECT_EQ(held[1].key.size(), 32u);
  EXPECT_EQ(held[2].key.size(), 32u);
  EXPECT_NE(held[1].key, held[2].key);
  EXPECT_EQ(held[3].key, "");
}

// The call is already sent when the client is reset. Neither callback may run in the two frames
// that follow, not even the one for errors.
TEST_F(EmbeddedSdkTest, AnswersToADestroyedClientNeverRun) {
  auto client = MakeClient();
  bool called = false;
  client->LoginWithAndroidDeviceID(
      "device-B", true, [&](const LoginResult&) { called = true; }, [&](const BackendError&) { called = true; });
  client.reset();
  test.Run(2);
  EXPECT_FALSE(called);
}

// A real zorbel-server front on a free port of the loopback.
class HttpSdkTest : public ::testing::Test {
 protected:
  HttpSdkTest() { front.Start(); }
  ~HttpSdkTest() override { front.Stop(); }

  std::shared_ptr<BackendClient> MakeClient(const std::string& url,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return std::make_shared<BackendClient>(
        std::make_unique<HttpTransport>(test.engine().scheduler(), HttpTransportSettings{url, timeout, timeout}), "T");
  }
  // The server works on real threads, so frames alone are not enough: 500 rounds of 5 ms give it
  // at least 2.5 s. Giving up is silent, so callers check their own result afterwards.
  template <class Done>
  void RunUntil(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      test.Run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  TestEngine test;
  std::shared_ptr<Zorbel::Server::Backend> backend =
      EmbeddedTransport::OpenBackend(test.dataFolder() / "server.db", ZORBEL_CONTENT_DIR);
  // Port 0 lets the system choose, and front.Port() tells the result. Being declared after the
  // backend it refers to, the front is destroyed first.
  Zorbel::Server::HttpFront front{*backend, Zorbel::Server::HttpSettings{"127.0.0.1", 0, 2, 64 * 1024}};
};

TEST_F(HttpSdkTest, LogsInAndCallsFunctionsThroughTheServer) {
  auto client = MakeClient("http://127.0.0.1:" + std::to_string(front.Port()));
  std::optional<LoginResult> login;
  const auto mainThread = std::this_thread::get_id();
  client->LoginWithAndroidDeviceID(
      "device-http", true,
      [&](const LoginResult& r) {
        // Callbacks have to arrive on the thread that runs the frames, so that they can write to
        // locals such as login without a lock.
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        login = r;
      },
      [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
  RunUntil([&] { return login.has_value(); });
  ASSERT_TRUE(login.has_value());
  EXPECT_TRUE(login->newlyCreated);

  nlohmann::json version;
  bool answered = false;
  client->ExecuteFunction(
      "versionRequest", nullptr,
      [&](const nlohmann::json& v) {
        version = v;
        answered = true;
      },
      [](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
  RunUntil([&] { return answered; });
  EXPECT_TRUE(version.contains("minVersion"));

  std::optional<BackendError> unknown;
  client->ExecuteFunction(
      "noSuchFunction", nullptr, [](const nlohmann::json&) { FAIL(); }, [&](const BackendError& e) { unknown = e; });
  RunUntil([&] { return unknown.has_value(); });
  ASSERT_TRUE(unknown.has_value());
  EXPECT_EQ(unknown->Code(), ErrorCode::UNKNOWN_FUNCTION);
}

TEST_F(HttpSdkTest, AnUnreachableServerBecomesAnErrorAnswer) {
  // A port that was free a moment ago: nothing listens there.
  Zorbel::Server::HttpFront probe{*backend, Zorbel::Server::HttpSettings{"127.0.0.1", 0, 1, 1024}};
  probe.Start();
  const int port = probe.Port();
  probe.Stop();
  // 500 ms is well inside the 2.5 s that RunUntil waits, so a time-out can become an error answer
  // before the wait ends.
  auto client = MakeClient("http://127.0.0.1:" + std::to_string(port), std::chrono::milliseconds(500));
  std::optional<BackendError> error;
  client->LoginWithAndroidDeviceID(
      "device-x", true, [](const LoginResult&) { FAIL(); }, [&](const BackendError& e) { error = e; });
  RunUntil([&] { return error.has_value(); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Code(), ErrorCode::SERVICE_UNAVAILABLE);
  EXPECT_FALSE(client->IsClientLoggedIn());
}

TEST_F(HttpSdkTest, AnAnswerReadyWithinTheFrameOfItsRequestWaitsForTheNextFrame) {
  HttpTransport transport(test.engine().scheduler(),
                          HttpTransportSettings{"http://127.0.0.1:" + std::to_string(front.Port()),
                                                std::chrono::seconds(5), std::chrono::seconds(5)});
  int answeredInFrame = -1;
  int frame = 0;
  // Sent early in a frame, and the server has answered before that frame's update runs.
  test.engine().scheduler().AddContinuation(FramePhase::Initialization, [&] {
    // Stores the number of the frame in which the answer ran. The 300 ms sleep below holds frame 0
    // open while the server replies, so a transport that delivered as soon as an answer was ready
    // would store 0.
    transport.Send(Call::Of(Operation::IS_LOGGED_IN), "", "", nullptr, [&](Response answer) {
      EXPECT_TRUE(answer.Ok()) << answer.report;
      answeredInFrame = frame;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  // frame rises after Run, so the first Run counts as frame 0. An answer that does not come leaves
  // -1 and fails the same check.
  for (; frame < 100 && answeredInFrame < 0; ++frame) {
    test.Run(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(answeredInFrame, 1);  // answered, and not in frame 0
}

// A server on the loopback that answers each function with the body the test gives for it.
class OddServer {
 public:
  // The bodies are filled before the serving thread starts and not changed afterwards, so the
  // handlers read them without a lock. A function name missing from the map makes at() throw.
  explicit OddServer(std::map<std::string, std::string> bodies) : _bodies(std::move(bodies)) {
    _server.Post(R"(/v1/functions/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
      res.set_content(_bodies.at(req.matches[1]), "application/json");
    });
    // Binding comes before the thread starts, so Url() has the right port as soon as the
    // constructor returns.
    _port = _server.bind_to_any_port("127.0.0.1");
    _serving = std::thread([this] { _server.listen_after_bind(); });
  }
  ~OddServer() {
    // stop() makes listen_after_bind return, so it has to come before the join, which would
    // otherwise not end.
    _server.stop();
    _serving.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

 private:
  std::map<std::string, std::string> _bodies;
  httplib::Server _server;
  int _port = 0;
  std::thread _serving;
};

TEST(HttpTransportTest, AnswersOfTheWrongShapeBecomeErrorAnswers) {
  struct Case {
    std::string body;
    int code;
    std::string report;
  };
  // An error name or report of the wrong type does not cost the code: 1010 survives. A code sent
  // as the text "0" is not taken for success but handled like the HTML page, with 1123. Code 0
  // without data is a success whose value is null.
  const std::map<std::string, Case> cases = {
      {"nameNotText", {R"({"code":1010,"error":7,"report":{"why":1}})", 1010, ""}},
      {"refused", {R"({"code":1010,"error":"ACTION_REFUSED","report":"no"})", 1010, "no"}},
      {"codeAsText", {R"({"code":"0","data":{}})", 1123, "without the backend's JSON"}},
      {"notJson", {"<html>busy</html>", 1123, "without the backend's JSON"}},
      {"noData", {R"({"code":0})", 0, ""}},
  };
  std::map<std::string, std::string> bodies;
  for (const auto& [name, odd] : cases) bodies.emplace(name, odd.body);
  OddServer server(bodies);
  TestEngine test;
  HttpTransport transport(test.engine().scheduler(),
                          HttpTransportSettings{server.Url(), std::chrono::seconds(5), std::chrono::seconds(5)});
  std::map<std::string, Response> answers;
  for (const auto& [name, odd] : cases) {
    transport.Send(Call::Function(name), "", "", nullptr,
                   [&answers, name](Response answer) { answers[name] = answer; });
  }
  for (int i = 0; i < 500 && answers.size() < cases.size(); ++i) {
    test.Run(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(answers.size(), cases.size());
  for (const auto& [name, odd] : cases) {
    EXPECT_EQ(static_cast<int>(answers[name].code), odd.code) << name;
    EXPECT_NE(answers[name].report.find(odd.report), std::string::npos) << name << ": " << answers[name].report;
  }
  EXPECT_TRUE(answers["noData"].value.is_null());
}

// A loopback server that reads each connection's request and drops it unanswered, or answers success,
// as its script says; it remembers the requests.
class DroppingServer {
 public:
  // Handles one connection per script entry, in order. The port in the address is left at 0, so
  // the system picks one, and getsockname reads it back for Url().
  explicit DroppingServer(std::vector<bool> answer) : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(_fd, 8);
    socklen_t length = sizeof address;
    getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _serving = std::thread([this, answer = std::move(answer)] {
      for (const bool reply : answer) {
        pollfd wait{_fd, POLLIN, 0};
        // If no connection comes within 3 s the thread ends; otherwise a client that does not try
        // again would keep join() waiting forever.
        if (poll(&wait, 1, 3000) <= 0) return;
        const int client = accept(_fd, nullptr, nullptr);
        std::string request;
        char buffer[4096];
        // A request can arrive in several pieces, so this reads on to the blank line that ends the
        // headers. A body may be missing from the record; the tests look at headers and counts.
        while (request.find("\r\n\r\n") == std::string::npos) {
          const ssize_t n = recv(client, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          request.append(buffer, static_cast<std::size_t>(n));
        }
        _requests.push_back(request);
        // For false the connection is closed with no bytes sent: the client has sent its request
        // and the answer is lost.
        if (reply) {
          const std::string body = R"({"code":0,"data":{"spun":true}})";
          const std::string answer =
              "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
              "Content-Length: " +
              std::to_string(body.size()) + "\r\n\r\n" + body;
          // MSG_NOSIGNAL turns a connection the client has already closed into an error result;
          // without it SIGPIPE would by default end the test program.
          send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        close(client);
      }
    });
  }
  ~DroppingServer() {
    if (_serving.joinable()) _serving.join();
    close(_fd);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  // The requests read, once the script has run.
  const std::vector<std::string>& Requests() {
    // After the join the thread no longer writes the vector, so it can be read without a lock.
    // This can take up to 3 s when a scripted connection does not come.
    if (_serving.joinable()) _serving.join();
    return _requests;
  }

 private:
  int _fd;
  int _port = 0;
  std::vector<std::string> _requests;
  std::thread _serving;
};

// Returns the whole line without its line break, such as "Idempotency-Key: key-42", or an empty
// string when the header is missing. The match is case-sensitive.
std::string HeaderLine(const std::string& request, const std::string& name) {
  const auto at = request.find(name + ": ");
  return at == std::string::npos ? std::string() : request.substr(at, request.find("\r\n", at) - at);
}

// The script drops the first connection and answers the second, and the caller sees one successful
// answer. The key has to be equal in both requests, since that is how a server can tell a repeat
// from a second spin.
TEST(HttpTransportTest, AKeyedCallWhoseAnswerIsLostIsSentOnceMoreWithTheSameKey) {
  DroppingServer server({false, true});
  TestEngine test;
  std::optional<Response> answer;
  {
    HttpTransport transport(test.engine().scheduler(),
                            HttpTransportSettings{server.Url(), std::chrono::seconds(2), std::chrono::seconds(2)});
    transport.Send(Call::Function("doSpin"), "", "key-42", {{"noOfSpinsBet", 1}}, [&](Response r) { answer = r; });
    for (int i = 0; i < 500 && !answer; ++i) {
      test.Run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->Ok()) << answer->report;
  const auto& requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(HeaderLine(requests[0], "Idempotency-Key"), "Idempotency-Key: key-42");
  EXPECT_EQ(HeaderLine(requests[1], "Idempotency-Key"), "Idempotency-Key: key-42");
}

// A lost answer leaves open whether the server acted, and without a key a repeat could act twice.
// The caller gets SERVICE_UNAVAILABLE instead.
TEST(HttpTransportTest, ACallWithoutAKeyIsNeverSentTwice) {
  DroppingServer server({false});
  TestEngine test;
  std::optional<Response> answer;
  {
    HttpTransport transport(test.engine().scheduler(),
                            HttpTransportSettings{server.Url(), std::chrono::seconds(2), std::chrono::seconds(2)});
    transport.Send(Call::Of(Operation::LOGIN), "", "", {{"deviceId", "d"}}, [&](Response r) { answer = r; });
    for (int i = 0; i < 500 && !answer; ++i) {
      test.Run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->code, ErrorCode::SERVICE_UNAVAILABLE);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HttpTransportTest, DestroyingItRightAfterASendReturnsPromptlyWheneverItComes) {
  // Answers after 3 s, or at once when the test ends. A request that is not stopped holds the
  // transport's destruction for those 3 s; a stopped one (or a connection still being opened on a
  // busy machine) well below that.
  std::atomic<bool> release = false;
  httplib::Server slow;
  slow.Post("/v1/login", [&](const httplib::Request&, httplib::Response& res) {
    // 300 steps of 10 ms make the 3 s. release is atomic because the server's threads read it
    // while the test sets it.
    for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content(R"({"code":0,"data":{}})", "application/json");
  });
  const int port = slow.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { slow.listen_after_bind(); });
  {
    TestEngine test;
    // Thirty transports are destroyed after delays of 0 to 290 microseconds, so the destruction
    // meets the request at different moments of its start.
    for (int delayMicros = 0; delayMicros < 300; delayMicros += 10) {
      auto transport = std::make_unique<HttpTransport>(
          test.engine().scheduler(), HttpTransportSettings{"http://127.0.0.1:" + std::to_string(port),
                                                           std::chrono::seconds(5), std::chrono::seconds(10)});
      transport->Send(Call::Of(Operation::LOGIN), "", "", {{"deviceId", "d"}}, [](Response) { FAIL(); });
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
      const auto before = std::chrono::steady_clock::now();
      transport.reset();
      EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1500)) << delayMicros << " us";
    }
    // An answer left behind in the scheduler would run in these frames and reach FAIL().
    test.Run(2);
  }
  // Set before stop(), so that handlers still in their loop finish at once and the shutdown does
  // not wait out the 3 s.
  release = true;
  slow.stop();
  serving.join();
}

TEST(HttpTransportTest, DestroyingItMidRequestReturnsPromptlyAndDropsTheAnswer) {
  httplib::Server slow;
  slow.Post("/v1/login", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content(R"({"code":0,"data":{}})", "application/json");
  });
  const int port = slow.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { slow.listen_after_bind(); });
  {
    TestEngine test;
    bool answered = false;
    auto transport = std::make_unique<HttpTransport>(
        test.engine().scheduler(), HttpTransportSettings{"http://127.0.0.1:" + std::to_string(port),
                                                         std::chrono::seconds(5), std::chrono::seconds(10)});
    transport->Send(Call::Of(Operation::LOGIN), "", "", {{"deviceId", "d"}}, [&](Response) { answered = true; });
    // Gives the request time to reach the handler, which then sleeps for about 1300 ms more.
    // Staying below 1000 ms shows that the destruction does not wait for the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = std::chrono::steady_clock::now();
    transport.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    test.Run(3);
    EXPECT_FALSE(answered);
  }
  slow.stop();
  serving.join();
}

TEST(BackendSettingsTest, ReadsTheSectionAndRefusesUnsafeOrWrongValues) {
  const auto settings = BackendSettings::FromJson({{"transport", "http"},
                                                   {"serverUrl", "http://127.0.0.1:9000"},
                                                   {"titleId", "ZB1"},
                                                   {"requestTimeoutSeconds", 3}});
  EXPECT_EQ(settings.transport, "http");
  EXPECT_EQ(settings.titleId, "ZB1");
  EXPECT_EQ(settings.requestTimeoutSeconds, 3);
  EXPECT_EQ(BackendSettings::FromJson(nullptr).transport, "embedded");

  // These are an unknown transport, a database path that climbs out with "..", an absolute one, a
  // time limit of 0, a title id that is not text, and a section that is an array. A null section
  // is accepted and gives the embedded transport.
  const std::vector<nlohmann::json> refused = {
      {{"transport", "carrier-pigeon"}},
      {{"databaseFile", "../outside.db"}},
      {{"databaseFile", "/etc/backend.db"}},
      {{"requestTimeoutSeconds", 0}},
      {{"titleId", 5}},
      nlohmann::json::array(),
  };
  for (const auto& section : refused) {
    EXPECT_THROW(BackendSettings::FromJson(section), std::runtime_error) << section.dump();
  }
  TestEngine test;
  // FromJson lets the ftp address through and CreateBackendSdk refuses it. The type tells the two
  // apart: invalid_argument is not a runtime_error.
  EXPECT_THROW(
      CreateBackendSdk(BackendSettings::FromJson({{"transport", "http"}, {"serverUrl", "ftp://x"}}), test.engine()),
      std::invalid_argument);
}

}  // namespace
