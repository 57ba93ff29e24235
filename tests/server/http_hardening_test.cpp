// The HTTP front against hostile clients over loopback: oversized and chunked bodies, slow and idle
// connections, connection caps, a port already in use, and the lenient parts of HTTP (scheme case,
// a POST without a length).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "server/http_front.h"
#include "server/sqlite_storage.h"
#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A raw TCP client of the loopback, for what a well-behaved HTTP library never sends.
class RawClient {
 public:
  // A failed connection is recorded in `connected` and not thrown, so a test that depends on it
  // has to check it.
  explicit RawClient(int port) : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const int on = 1;
    setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // small writes leave as they are written
  }
  ~RawClient() { close(_fd); }
  // A copy would close the same descriptor a second time.
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection closed
  // by the server into a false result; otherwise SIGPIPE could end the whole test process.
  bool Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Closes the sending half only, so the server sees the end of the request and its answer can
  // still be read.
  void EndSending() { shutdown(_fd, SHUT_WR); }
  // Everything the server sends until it closes or `within` passes.
  std::string ReadAll(std::chrono::milliseconds within = 3000ms) {
    std::string received;
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
      pollfd wait{_fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      // The time left is computed anew for each wait, so a trickle of bytes cannot stretch the
      // total. At least 1 ms is passed because a negative timeout would make poll wait forever.
      if (poll(&wait, 1, static_cast<int>(std::max<int64_t>(1, left.count()))) <= 0) break;
      char buffer[4096];
      const ssize_t n = recv(_fd, buffer, sizeof buffer, 0);
      // Zero is an orderly close and a negative result an error such as a reset; either way the
      // bytes received so far are returned.
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
  }
  // Whether the server has closed the connection (within `within`).
  bool ClosedByServer(std::chrono::milliseconds within) {
    pollfd wait{_fd, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(within.count())) <= 0) return false;
    char byte;
    // A closed connection is readable but yields no byte. Peeking leaves a real byte in place, and
    // unread data counts as still open.
    return recv(_fd, &byte, 1, MSG_PEEK) <= 0;
  }

  bool connected = false;

 private:
  int _fd;
};

// The status line's code and the envelope of a raw answer.
std::pair<int, json> Parse(const std::string& answer) {
  // An answer too short to hold a status code gives 0, which matches no expected status.
  if (answer.size() < 12) return {0, nullptr};
  const auto bodyStart = answer.find("\r\n\r\n");
  // In "HTTP/1.1 413" the code starts at position 9. Parsing does not throw: a body that is not
  // JSON becomes a discarded value and fails the caller's checks.
  return {std::stoi(answer.substr(9, 3)),
          bodyStart == std::string::npos ? json(nullptr) : json::parse(answer.substr(bodyStart + 4), nullptr, false)};
}

// The highest resident memory the process has reached, which never falls again. The server runs
// inside the test process, so its buffers count, and so do the test's own.
int64_t PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

class HttpHardeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _backend = std::make_unique<Backend>(std::make_shared<SqliteStorage>(_dir.Path() + "/front.db"), RealContent(),
                                         BackendOptions{});
  }
  // Port 0 lets the system pick a free port, which Port() then reports, so test runs side by side
  // do not collide.
  void Serve(HttpSettings settings) {
    settings.port = 0;
    _front = std::make_unique<HttpFront>(*_backend, settings);
    _front->Start();
  }
  // ReadAll returns when the server closes, or else after 3 seconds. Requests that the server
  // would keep open therefore send "Connection: close".
  std::pair<int, json> Exchange(const std::string& request) {
    RawClient client(_front->Port());
    client.Send(request);
    return Parse(client.ReadAll());
  }

  // Members are destroyed in reverse order: the front before the backend it was built on, and the
  // directory with the database file last.
  TempDir _dir;
  std::unique_ptr<Backend> _backend;
  std::unique_ptr<HttpFront> _front;
};

TEST_F(HttpHardeningTest, BodiesOverTheLimitAreRefusedBeforeTheyAreBufferedWhateverTheirEncoding) {
  HttpSettings settings;
  settings.maxBodyBytes = 64 * 1024;
  Serve(settings);
  // Only one byte of the announced 100 MB is sent, so the refusal has to come from the header
  // alone.
  const auto sized = Exchange("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n{");
  EXPECT_EQ(sized.first, 413);
  EXPECT_EQ(sized.second["code"], 1005);

  // 64 MiB in chunks of 64 KiB, with no ticket at all, to an operation and to an unknown path.
  const int64_t before = PeakMemoryKiB();
  // The chunk size is hexadecimal: 10000 is 65536 bytes, and 1024 such chunks make 64 MiB.
  const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
  for (const char* path : {"/v1/functions/doSpin", "/v1/nope"}) {
    RawClient client(_front->Port());
    client.Send(std::string("POST ") + path + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    // Send fails once the server has closed the connection, which ends the loop early.
    for (int i = 0; i < 1024 && client.Send(chunk); ++i) {
    }
    client.EndSending();
    const auto [status, answer] = Parse(client.ReadAll());
    EXPECT_EQ(status, 413) << path;
    EXPECT_EQ(answer["code"], 1005) << path;
  }
  // The limit is 16 MiB, while buffering even one of the two bodies would add about 64 MiB.
  EXPECT_LT(PeakMemoryKiB() - before, 16 * 1024) << "the server buffered the refused bodies";
}

TEST_F(HttpHardeningTest, SlowClientsHoldNoWorkerAndMissTheirDeadline) {
  HttpSettings settings;
  // Two workers face 200 unfinished requests. The connection caps keep their defaults, which have
  // to admit these and the health check from one address.
  settings.workerThreads = 2;
  settings.headerTimeout = 300ms;
  Serve(settings);
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(_front->Port()));
    ASSERT_TRUE(slow.back()->connected);
    slow.back()->Send("POST /v1/login HTTP/1.1\r\nHost: x\r\n");  // and never the rest
  }
  const auto start = std::chrono::steady_clock::now();
  const auto [status, health] = Exchange("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  // Well below the 300 ms header deadline, so the answer cannot have waited for the slow
  // connections to expire.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(health["status"], "ok");
  // The header deadline ends each of them.
  for (auto& client : slow) EXPECT_TRUE(client->ClosedByServer(2000ms));
}

TEST_F(HttpHardeningTest, ConnectionsOverTheCapsAreRefusedClearly) {
  HttpSettings settings;
  settings.maxConnectionsPerAddress = 3;
  Serve(settings);
  std::vector<std::unique_ptr<RawClient>> open;
  for (int i = 0; i < 3; ++i) open.push_back(std::make_unique<RawClient>(_front->Port()));
  // connect can return before the server has accepted and counted the connection, so the test
  // waits until all three hold their slots.
  for (int i = 0; i < 100 && _front->OpenConnections() < 3; ++i) std::this_thread::sleep_for(1ms);
  const auto [status, refusal] = Exchange("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(status, 503);
  EXPECT_EQ(refusal["code"], 1123);
  EXPECT_NE(refusal["report"].get<std::string>().find("too many connections"), std::string::npos);
  open.pop_back();
  bool admitted = false;
  // The server notices the close a little later, so the request is repeated until the slot is
  // free.
  for (int i = 0; i < 100 && !admitted; ++i) {
    admitted = Exchange("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").first == 200;
    if (!admitted) std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(admitted) << "a closed connection gives its slot back";
}

TEST_F(HttpHardeningTest, APortInUseIsNeverShared) {
  Serve(HttpSettings{});
  HttpSettings same;
  same.port = _front->Port();
  HttpFront second(*_backend, same);
  try {
    // Start has to throw: a front that quietly shared the port would take part of the first one's
    // connections.
    second.Start();
    FAIL() << "a second front listens on the port of the first";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("cannot listen on 127.0.0.1:" + std::to_string(same.port)),
              std::string::npos)
        << error.what();
  }
}

TEST_F(HttpHardeningTest, TheSchemeIsCaseInsensitiveAndAPostWithoutALengthHasAnEmptyBody) {
  Serve(HttpSettings{});
  const auto login = Exchange(
      "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 20\r\nConnection: close\r\n\r\n"
      R"({"deviceId":"dev-1"})");
  ASSERT_EQ(login.first, 200) << login.second.dump();
  const std::string ticket = login.second["data"]["sessionTicket"];
  for (const char* scheme : {"bearer", "BEARER", "Bearer"}) {
    // The request has no Content-Length, so a 200 also shows that the missing length was read as
    // an empty body.
    const auto answer = Exchange(std::string("POST /v1/functions/refreshSpin HTTP/1.1\r\nHost: x\r\nAuthorization: ") +
                                 scheme + " " + ticket + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.first, 200) << scheme << " " << answer.second.dump();
  }
  // The ticket is valid, so only the other scheme can be the reason for the refusal.
  EXPECT_EQ(Exchange("POST /v1/functions/refreshSpin HTTP/1.1\r\nHost: x\r\nAuthorization: Basic " + ticket +
                     "\r\nConnection: close\r\n\r\n")
                .second["code"],
            1001);
}

TEST_F(HttpHardeningTest, ChunkedBodiesArrivingAByteAtATimeAreReadWithTheirTrailers) {
  Serve(HttpSettings{});
  // The size 14 is hexadecimal for the 20 bytes of the JSON text. A trailer follows the last chunk
  // and has to be consumed without becoming part of the body.
  const std::vector<std::pair<std::string, int>> bodies = {
      {"14\r\n{\"deviceId\":\"dev-7\"}\r\n0\r\nX-Trailer: 1\r\n\r\n", 200},
      {"0\r\nX-Trailer: 1\r\n\r\n", 400},  // only the last chunk: no arguments
  };
  for (const auto& [body, status] : bodies) {
    RawClient client(_front->Port());
    const std::string request =
        "POST /v1/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + body;
    // Sending single bytes makes the parser stop and resume inside the header, the chunk sizes and
    // the trailer.
    for (const char byte : request) {
      client.Send(std::string(1, byte));
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // one segment per byte
    }
    const auto answer = Parse(client.ReadAll());
    EXPECT_EQ(answer.first, status) << body;
    EXPECT_TRUE(answer.second.contains("code")) << body;
  }
}

TEST_F(HttpHardeningTest, MalformedRequestsAreAnsweredAndClosed) {
  Serve(HttpSettings{});
  // Three different places fail: the request line, a length that is no number, and a chunk size
  // that is not hexadecimal.
  for (const char* request : {"GARBAGE\r\n\r\n", "POST /v1/login HTTP/1.1\r\nContent-Length: x\r\n\r\n",
                              "POST /v1/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}) {
    const auto [status, answer] = Exchange(request);
    EXPECT_EQ(status, 400) << request;
    EXPECT_EQ(answer["code"], 1000) << request;
  }
  // The request is well formed but for its size: a single header of 32 KiB is over what the front
  // accepts.
  const std::string huge = "GET /healthz HTTP/1.1\r\nX-Fill: " + std::string(32 * 1024, 'a') + "\r\n\r\n";
  EXPECT_EQ(Exchange(huge).first, 400);
}

}  // namespace
}  // namespace Zorbel::Server::Testing
