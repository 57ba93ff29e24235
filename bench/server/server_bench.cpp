// Requests per second and p50/p99 latency of "doSpin" over the HTTP front, at 1, 16 and 64 concurrent
// players, next to the front's own no-op endpoint measured in the same run; the ratio to the no-op shows
// what the function and its storage cost on top of HTTP. Loopback only; every run is bounded.
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "pg_cluster.h"
#include "server/backend.h"
#include "server/game_content.h"
#include "server/http_front.h"
#include "server/log.h"
#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

namespace {

using namespace Zorbel::Server;
using nlohmann::json;

constexpr int TOTAL_SPINS = 3200;  // per measured run, shared by the clients
constexpr int TOTAL_NOOPS = 12800;

// One server (storage, backend, HTTP front) per storage kind, kept for the whole program.
struct Server {
  std::string folder;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<HttpFront> front;
  std::vector<std::string> tickets;  // one logged-in player per client
};

Server* ServerFor(const std::string& kind, std::string& error) {
  static std::map<std::string, std::unique_ptr<Server>> servers;
  auto& slot = servers[kind];
  if (slot) return slot.get();
  SetLogLevel(LogLevel::WARN);
  auto server = std::make_unique<Server>();
  char folder[] = "/tmp/zorbel-bench-XXXXXX";
  if (!mkdtemp(folder)) return nullptr;
  server->folder = folder;
  std::shared_ptr<Storage> storage;
  if (kind == "sqlite") {
    storage = std::make_shared<SqliteStorage>(server->folder + "/bench.db");
  } else {
    auto* cluster = Zorbel::Server::Testing::PgCluster::Shared(error);
    if (!cluster) return nullptr;
    storage = std::make_shared<PostgresStorage>(cluster->CreateDatabase(), 32);
  }
  BackendOptions options;
  options.developerMode = true;  // spinCheat fills the players' spins before measuring
  server->backend = std::make_unique<Backend>(storage, GameContent::Load(ZORBEL_CONTENT_DIR), options);
  HttpSettings http;
  http.port = 0;
  http.workerThreads = 72;  // a keep-alive client holds a worker: one each, and some to spare
  server->front = std::make_unique<HttpFront>(*server->backend, http);
  server->front->Start();
  for (int i = 0; i < 64; ++i) {
    const std::string ticket =
        server->backend->LoginWithDeviceId({{"deviceId", "bench-" + std::to_string(i)}}).value["sessionTicket"];
    server->backend->CallFunction(ticket, "returnPlayer", nullptr);
    server->backend->CallFunction(ticket, "spinCheat", {{"noOfSpins", 1000000}});
    server->tickets.push_back(ticket);
  }
  slot = std::move(server);
  std::atexit([] {
    for (auto& [kind, s] : servers) {
      if (!s) continue;
      s->front->Stop();
      std::error_code ec;
      std::filesystem::remove_all(s->folder, ec);
    }
  });
  return slot.get();
}

struct Run {
  double seconds = 0;
  std::vector<double> latenciesUs;
  std::map<std::string, int> failures;  // by HTTP status and answer, or by connection error
};

// `clients` threads, each with its own keep-alive connection and player, share `total` requests.
Run Measure(Server& server, bool spin, int clients, int total) {
  Run run;
  std::mutex mutex;
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", server.front->Port());
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      const httplib::Headers headers{{"Authorization", "Bearer " + server.tickets[static_cast<std::size_t>(c)]}};
      std::vector<double> mine;
      for (int i = 0; i < total / clients; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto res = spin ? client.Post("/v1/functions/doSpin", headers, R"({"noOfSpinsBet":1})", "application/json")
                        : client.Get("/v1/noop", headers);
        const auto t1 = std::chrono::steady_clock::now();
        if (!res || res->status != 200) {
          std::lock_guard lock(mutex);
          ++run.failures[res ? std::to_string(res->status) + " " + res->body.substr(0, 80)
                             : "connection: " + httplib::to_string(res.error())];
          continue;
        }
        mine.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      }
      std::lock_guard lock(mutex);
      run.latenciesUs.insert(run.latenciesUs.end(), mine.begin(), mine.end());
    });
  }
  for (auto& t : threads) t.join();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(run.latenciesUs.begin(), run.latenciesUs.end());
  return run;
}

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

// The no-op rate of each (storage, clients), measured just before the matching doSpin run.
std::map<std::pair<std::string, int>, double>& NoopRates() {
  static std::map<std::pair<std::string, int>, double> rates;
  return rates;
}

void Report(benchmark::State& state, const Run& run, int requests) {
  const double rate = static_cast<double>(run.latenciesUs.size()) / run.seconds;
  state.counters["requests_per_s"] = rate;
  state.counters["p50_us"] = Percentile(run.latenciesUs, 0.50);
  state.counters["p99_us"] = Percentile(run.latenciesUs, 0.99);
  state.counters["failed"] = static_cast<double>(requests - static_cast<int>(run.latenciesUs.size()));
  for (const auto& [what, count] : run.failures) std::fprintf(stderr, "  %d failed: %s\n", count, what.c_str());
}

void BM_Http(benchmark::State& state, const std::string& kind, bool spin) {
  const int clients = static_cast<int>(state.range(0));
  std::string error;
  Server* server = ServerFor(kind, error);
  if (!server) {
    state.SkipWithError(("no PostgreSQL: " + error).c_str());
    return;
  }
  const int total = spin ? TOTAL_SPINS : TOTAL_NOOPS;
  Run run;
  for (auto _ : state) run = Measure(*server, spin, clients, total / clients * clients);
  Report(state, run, total / clients * clients);
  const double rate = static_cast<double>(run.latenciesUs.size()) / run.seconds;
  if (!spin) {
    NoopRates()[{kind, clients}] = rate;
  } else if (auto it = NoopRates().find({kind, clients}); it != NoopRates().end() && rate > 0) {
    state.counters["noop_over_doSpin"] = it->second / rate;  // how many no-ops fit in one doSpin
  }
}

// "doSpin" called in-process (the client's embedded transport), without HTTP: what the function and its
// storage cost alone.
void BM_EmbeddedDoSpin(benchmark::State& state) {
  std::string error;
  Server* server = ServerFor("sqlite", error);
  if (!server) {
    state.SkipWithError(error.c_str());
    return;
  }
  const json args = {{"noOfSpinsBet", 1}};
  for (auto _ : state) {
    const Response r = server->backend->CallFunction(server->tickets.front(), "doSpin", args);
    if (!r.Ok()) state.SkipWithError(r.report.c_str());
  }
  state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmbeddedDoSpin)->Name("embedded_doSpin/sqlite")->UseRealTime()->Unit(benchmark::kMicrosecond);

// Registered in this order so that each no-op run comes right before its doSpin run.
const bool g_registered = [] {
  for (const char* kind : {"sqlite", "postgres"}) {
    for (int clients : {1, 16, 64}) {
      for (bool spin : {false, true}) {
        const std::string name = std::string(spin ? "doSpin/" : "noop/") + kind;
        benchmark::RegisterBenchmark(name.c_str(), BM_Http, std::string(kind), spin)
            ->Arg(clients)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
      }
    }
  }
  return true;
}();

}  // namespace
