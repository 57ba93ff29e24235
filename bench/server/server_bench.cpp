// The backend under load, in one run: a real zorbel-server process pinned to 2 cores (taskset -c 0,1),
// 64 players on 64 keep-alive connections from wrk running on the other cores, and for
// SQLite and a throw-away PostgreSQL (fsync off, on the other cores), at both durability settings, the front's no-op
// endpoint (GET /v1/noop) and "doSpin". Each run prints requests per second, mean and 99th-percentile latency, and for
// doSpin the ratio of its rate to the no-op's (what the function and its storage leave of the HTTP front's rate).
// Loopback only; every run is bounded in time and count. Also: doSpin called in-process (the embedded transport).
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include <fmt/format.h>

#include "pg_cluster.h"
#include "server/backend.h"
#include "server/game_content.h"
#include "server/log.h"
#include "server/sqlite_storage.h"

namespace {

using namespace Zorbel::Server;
using nlohmann::json;

constexpr int CLIENTS = 64;
constexpr auto RUN_TIME = std::chrono::seconds(3);
constexpr const char* SERVER_CORES = "0,1";

// A zorbel-server child pinned to SERVER_CORES; stopped with SIGTERM at the end of the program.
class ServerProcess {
 public:
  ServerProcess(const std::string& folder, const std::vector<std::string>& storageArgs) {
    int out[2];
    if (pipe(out) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<std::string> args{"taskset",
                                    "-c",
                                    SERVER_CORES,
                                    std::string(ZORBEL_BINARY_DIR) + "/app/zorbel-server",
                                    "--port",
                                    "0",
                                    "--developer-mode",
                                    "--log-level",
                                    "warn",
                                    "--content",
                                    ZORBEL_CONTENT_DIR,
                                    "--sqlite-path",
                                    folder + "/bench.db"};
      args.insert(args.end(), storageArgs.begin(), storageArgs.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("taskset", argv.data());
      _exit(127);
    }
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    if (stream && std::fgets(line, sizeof line, stream)) {
      if (const char* colon = std::strrchr(line, ':')) _port = std::atoi(colon + 1);
    }
    if (stream) std::fclose(stream);
  }
  ~ServerProcess() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  int Port() const { return _port; }

 private:
  pid_t _pid = -1;
  int _port = 0;
};

json Post(httplib::Client& client, const std::string& path, const json& body, const std::string& ticket = "") {
  httplib::Headers headers;
  if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
  auto res = client.Post(path.c_str(), headers, body.dump(), "application/json");
  return res ? json::parse(res->body, nullptr, false) : json();
}

// One server per storage kind, with CLIENTS logged-in players holding plenty of spins.
struct Server {
  std::string folder;
  std::unique_ptr<ServerProcess> process;
  std::vector<std::string> tickets;
};

// `setup` names the storage kind and the durability: "sqlite/machine", "postgres/process", ...
Server* ServerFor(const std::string& setup, std::string& error) {
  static std::map<std::string, std::unique_ptr<Server>> servers;
  auto& slot = servers[setup];
  if (slot) return slot.get();
  const std::string kind = setup.substr(0, setup.find('/'));
  const std::string durability = setup.substr(setup.find('/') + 1);
  auto server = std::make_unique<Server>();
  char folder[] = "/tmp/zorbel-bench-XXXXXX";
  if (!mkdtemp(folder)) return nullptr;
  server->folder = folder;
  std::vector<std::string> storageArgs{"--durability", durability};
  if (kind == "postgres") {
    auto* cluster = Zorbel::Server::Testing::PgCluster::Shared(error);
    if (!cluster) return nullptr;
    storageArgs.insert(storageArgs.end(), {"--storage", "postgres", "--postgres", cluster->CreateDatabase()});
  }
  server->process = std::make_unique<ServerProcess>(server->folder, storageArgs);
  if (server->process->Port() <= 0) {
    error = "zorbel-server did not start (is it built?)";
    return nullptr;
  }
  httplib::Client client("127.0.0.1", server->process->Port());
  for (int i = 0; i < CLIENTS; ++i) {
    const json login = Post(client, "/v1/login", {{"deviceId", "bench-" + std::to_string(i)}});
    const std::string ticket = login["data"]["sessionTicket"];
    Post(client, "/v1/functions/returnPlayer", nullptr, ticket);
    Post(client, "/v1/functions/spinCheat", {{"noOfSpins", 10'000'000}}, ticket);
    server->tickets.push_back(ticket);
  }
  slot = std::move(server);
  std::atexit([] {
    for (auto& [kind, s] : servers) {
      if (!s) continue;
      s->process.reset();
      std::error_code ec;
      std::filesystem::remove_all(s->folder, ec);
    }
  });
  return slot.get();
}

// What wrk measured in one run.
struct Run {
  double requestsPerSecond = 0;
  double meanUs = 0;
  double p99Us = 0;
  double failed = 0;  // answers other than 2xx, and socket errors
  std::string error;
};

// wrk's latency text ("812.00us", "2.23ms", "1.02s") in microseconds.
double Microseconds(const std::string& text) {
  const double value = std::atof(text.c_str());
  if (text.find("us") != std::string::npos) return value;
  if (text.find("ms") != std::string::npos) return value * 1e3;
  if (text.find('s') != std::string::npos) return value * 1e6;
  return value;
}

// A wrk script giving each of its CLIENTS threads (one connection each) its own player.
std::string WrkScript(const Server& server, bool spin) {
  std::string script = "local tickets = {";
  for (const auto& ticket : server.tickets) script += "\"" + ticket + "\",";
  script +=
      "}\nlocal next = 0\n"
      "function setup(thread) next = next + 1; thread:set(\"ticket\", tickets[next]) end\n"
      "function init(args)\n"
      "  wrk.headers[\"Authorization\"] = \"Bearer \" .. ticket\n";
  if (spin) {
    script +=
        "  wrk.method = \"POST\"\n  wrk.path = \"/v1/functions/doSpin\"\n"
        "  wrk.body = '{\"noOfSpinsBet\":1}'\n  wrk.headers[\"Content-Type\"] = \"application/json\"\n";
  } else {
    script += "  wrk.path = \"/v1/noop\"\n";
  }
  return script + "end\n";
}

// CLIENTS connections (one wrk thread and one player each) for RUN_TIME, from the cores the server does
// not use.
Run Measure(const Server& server, bool spin) {
  Run run;
  const std::string scriptPath = server.folder + (spin ? "/spin.lua" : "/noop.lua");
  if (FILE* file = std::fopen(scriptPath.c_str(), "w")) {
    std::fputs(WrkScript(server, spin).c_str(), file);
    std::fclose(file);
  }
  const std::string command = fmt::format(
      "taskset -c 2-{} wrk --latency -t{} -c{} -d{}s -s {} http://127.0.0.1:{} 2>&1",
      std::max(2u, std::thread::hardware_concurrency() - 1), CLIENTS, CLIENTS,
      std::chrono::duration_cast<std::chrono::seconds>(RUN_TIME).count(), scriptPath, server.process->Port());
  FILE* output = popen(command.c_str(), "r");
  if (!output) {
    run.error = "cannot run wrk";
    return run;
  }
  char line[512];
  std::string all;
  while (std::fgets(line, sizeof line, output)) {
    const std::string text(line);
    all += text;
    char first[64] = {};
    double number = 0;
    if (std::sscanf(line, " Latency %63s", first) == 1 && std::isdigit(static_cast<unsigned char>(first[0]))) {
      run.meanUs = Microseconds(first);
    }
    if (std::sscanf(line, " 99%% %63s", first) == 1) run.p99Us = Microseconds(first);
    if (std::sscanf(line, "Requests/sec: %lf", &number) == 1) run.requestsPerSecond = number;
    if (std::sscanf(line, " Non-2xx or 3xx responses: %lf", &number) == 1) run.failed += number;
    int connect = 0, read = 0, write = 0, timeout = 0;
    if (std::sscanf(line, " Socket errors: connect %d, read %d, write %d, timeout %d", &connect, &read, &write,
                    &timeout) == 4) {
      run.failed += connect + read + write + timeout;
    }
  }
  if (pclose(output) != 0 || run.requestsPerSecond == 0) run.error = "wrk failed: " + all.substr(0, 300);
  return run;
}

// The no-op rate of each setup's server, measured just before its doSpin run.
std::map<std::string, double>& NoopRates() {
  static std::map<std::string, double> rates;
  return rates;
}

// Keeps this program, and the PostgreSQL cluster it starts, off the server's two cores.
void KeepOffTheServerCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const unsigned count = std::max(3u, std::thread::hardware_concurrency());
  for (unsigned core = 2; core < count; ++core) CPU_SET(core, &cores);
  sched_setaffinity(0, sizeof cores, &cores);
}

void BM_Load(benchmark::State& state, const std::string& setup, bool spin) {
  KeepOffTheServerCores();
  std::string error;
  Server* server = ServerFor(setup, error);
  if (!server) {
    state.SkipWithError(error.c_str());
    return;
  }
  Run run;
  for (auto _ : state) run = Measure(*server, spin);
  if (!run.error.empty()) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  state.counters["requests_per_s"] = run.requestsPerSecond;
  state.counters["mean_us"] = run.meanUs;
  state.counters["p99_us"] = run.p99Us;
  state.counters["failed"] = run.failed;
  if (!spin) {
    NoopRates()[setup] = run.requestsPerSecond;
  } else if (auto it = NoopRates().find(setup); it != NoopRates().end() && it->second > 0) {
    state.counters["doSpin_over_noop"] = run.requestsPerSecond / it->second;
  }
}

// "doSpin" called in-process (the client's embedded transport), without HTTP: what the function and its
// storage cost alone.
void BM_EmbeddedDoSpin(benchmark::State& state) {
  SetLogLevel(LogLevel::WARN);
  char folder[] = "/tmp/zorbel-bench-embedded-XXXXXX";
  if (!mkdtemp(folder)) return;
  {
    BackendOptions options;
    options.developerMode = true;
    Backend backend(std::make_shared<SqliteStorage>(std::string(folder) + "/embedded.db"),
                    GameContent::Load(ZORBEL_CONTENT_DIR), options);
    const std::string ticket = backend.LoginWithDeviceId({{"deviceId", "bench-embedded"}}).value["sessionTicket"];
    backend.CallFunction(ticket, "returnPlayer", nullptr);
    backend.CallFunction(ticket, "spinCheat", {{"noOfSpins", 10'000'000}});
    const json args = {{"noOfSpinsBet", 1}};
    for (auto _ : state) {
      const Response r = backend.CallFunction(ticket, "doSpin", args);
      if (!r.Ok()) state.SkipWithError(r.report.c_str());
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_EmbeddedDoSpin)->Name("embedded_doSpin/sqlite")->UseRealTime()->Unit(benchmark::kMicrosecond);

// Registered in this order so that each no-op run comes right before its doSpin run.
const bool g_registered = [] {
  for (const char* setup : {"sqlite/machine", "sqlite/process", "postgres/machine", "postgres/process"}) {
    for (bool spin : {false, true}) {
      const std::string name = std::string(spin ? "doSpin/" : "noop/") + setup + "/64_connections/server_on_2_cores";
      benchmark::RegisterBenchmark(name.c_str(), BM_Load, std::string(setup), spin)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
