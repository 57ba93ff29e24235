// zorbel-server: the game backend over HTTP + JSON. Settings come from flags or the environment
// (ZORBEL_SERVER_*); it stops cleanly on SIGINT or SIGTERM.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "server/backend.h"
#include "server/game_content.h"
#include "server/http_front.h"
#include "server/ledger_audit.h"
#include "server/log.h"
#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

using namespace Zorbel::Server;

// Settings are read first, then the stop signals are blocked, the content and the storage are
// opened, and the program either audits the ledgers or serves until a signal comes. Exit codes: 0
// for a normal stop or an audit without findings, 1 for an exception while running, 2 for an
// unknown log level, 3 for audit findings; option errors use the parser's own codes.
int main(int argc, char** argv) {
  CLI::App app{"zorbel-server: the Zorbel Park game backend (HTTP + JSON)"};
  app.option_defaults()->always_capture_default();  // --help shows each default
  HttpSettings http;
  BackendOptions options;
  std::string storage = "sqlite";
  std::string sqlitePath = "zorbel-server.db";
  std::string postgres;
  int poolSize = PostgresStorage::DefaultPoolSize();
  // Worker threads unless set: on SQLite twice the machine's cores and two more, at most 64 (the writer
  // commits more requests per group the more of them wait: 32 threads served more spins than 16 on 2
  // cores); on PostgreSQL one per pooled connection (more threads only wait for a connection, and the
  // waits lengthen the slowest requests: 32 threads on a pool of 16 served fewer spins, p99 twice as long).
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // One core gives 4 threads, 8 cores give 18, and from 31 cores on the limit of 64 holds.
  http.workerThreads = std::min(64, 2 * cores + 2);
  std::string durability = "machine";
  std::string content = ZORBEL_CONTENT_DIR;
  std::string logLevel = "info";
  bool audit = false;

  // For options with an environment name, a value on the command line wins, and the variable is
  // read only when the option is absent.
  app.add_option("--port", http.port, "TCP port (0 picks a free one)")->envname("ZORBEL_SERVER_PORT");
  app.add_option("--bind", http.bindAddress, "address to listen on")->envname("ZORBEL_SERVER_BIND");
  // The option is kept to tell after parsing whether a thread count was set; a value from the
  // environment counts as set too.
  auto* threadsOption = app.add_option("--threads", http.workerThreads, "threads that run backend operations")
                            ->envname("ZORBEL_SERVER_THREADS")
                            ->check(CLI::Range(1, 1024));
  app.add_option("--io-threads", http.ioThreads, "threads that read and write the connections")
      ->envname("ZORBEL_SERVER_IO_THREADS")
      ->check(CLI::Range(1, 64));
  // The parser works on plain integers, so the two timeouts are copied out here, which also gives
  // --help their defaults, and written back after parsing.
  int64_t headerTimeoutMs = http.headerTimeout.count();
  int64_t bodyTimeoutMs = http.bodyTimeout.count();
  app.add_option("--header-timeout-ms", headerTimeoutMs, "time a client has to send a request's headers")
      ->envname("ZORBEL_SERVER_HEADER_TIMEOUT_MS")
      ->check(CLI::Range(int64_t{10}, int64_t{600'000}));
  app.add_option("--body-timeout-ms", bodyTimeoutMs, "time a client has to send a body and read an answer")
      ->envname("ZORBEL_SERVER_BODY_TIMEOUT_MS")
      ->check(CLI::Range(int64_t{10}, int64_t{600'000}));
  app.add_option("--max-connections", http.maxConnections, "open connections at most")
      ->envname("ZORBEL_SERVER_MAX_CONNECTIONS")
      ->check(CLI::Range(1, 1'000'000));
  app.add_option("--max-connections-per-address", http.maxConnectionsPerAddress,
                 "open connections from one client address at most")
      ->envname("ZORBEL_SERVER_MAX_CONNECTIONS_PER_ADDRESS")
      ->check(CLI::Range(1, 1'000'000));
  app.add_option("--max-body", http.maxBodyBytes, "largest accepted request body in bytes")
      ->envname("ZORBEL_SERVER_MAX_BODY");
  app.add_option("--storage", storage, "sqlite or postgres")
      ->envname("ZORBEL_SERVER_STORAGE")
      ->check(CLI::IsMember({"sqlite", "postgres"}));
  app.add_option("--sqlite-path", sqlitePath, "SQLite database file")->envname("ZORBEL_SERVER_SQLITE_PATH");
  app.add_option("--postgres", postgres, "PostgreSQL connection string")->envname("ZORBEL_SERVER_POSTGRES");
  app.add_option("--pool-size", poolSize, "PostgreSQL connections")
      ->envname("ZORBEL_SERVER_POOL_SIZE")
      ->check(CLI::Range(1, 256));
  app.add_option("--durability", durability,
                 "what an acknowledged request survives: machine (a crash of the machine) or process (a crash "
                 "of the server process only; faster)")
      ->envname("ZORBEL_SERVER_DURABILITY")
      ->check(CLI::IsMember({"machine", "process"}));
  app.add_option("--content", content, "content folder (holding data/*.json)")->envname("ZORBEL_SERVER_CONTENT");
  app.add_flag("--developer-mode", options.developerMode, "allow the developer (cheat) functions")
      ->envname("ZORBEL_SERVER_DEVELOPER_MODE");
  // From one minute to 90 days, which is 7,776,000 seconds.
  app.add_option("--session-lifetime", options.sessionLifetimeSeconds, "seconds an unused session ticket lives")
      ->envname("ZORBEL_SERVER_SESSION_LIFETIME")
      ->check(CLI::Range(int64_t{60}, int64_t{90} * 86400));
  app.add_option("--min-version", options.minVersion, "minimum client version (default: the content's)")
      ->envname("ZORBEL_SERVER_MIN_VERSION");
  app.add_option("--current-version", options.currentVersion, "current client version (default: the content's)")
      ->envname("ZORBEL_SERVER_CURRENT_VERSION");
  app.add_option("--log-level", logLevel, "debug, info, warn, error or off")->envname("ZORBEL_SERVER_LOG_LEVEL");
  app.add_flag("--audit", audit,
               "check every player's ledger against the balances, print what differs and exit "
               "(exit code 3 when anything differs)");
  // Returns from main on --help or a wrong option, before any storage or port is opened.
  CLI11_PARSE(app, argc, argv);
  // With --pool-size 16 and no thread count, PostgreSQL gets 16 workers in place of the number
  // derived from the cores.
  if (threadsOption->count() == 0 && storage == "postgres") http.workerThreads = poolSize;
  http.headerTimeout = std::chrono::milliseconds(headerTimeoutMs);
  http.bodyTimeout = std::chrono::milliseconds(bodyTimeoutMs);

  try {
    // The option has no check of its own; a name that ParseLogLevel rejects by throwing ends the
    // program with code 2.
    SetLogLevel(ParseLogLevel(logLevel));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorbel-server: %s\n", e.what());
    return 2;
  }

  // SIGINT and SIGTERM are taken by this thread only (sigwait below), never by the worker threads.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit the mask of the thread that creates them, so this must come before the
  // storage and the HTTP front are made. A thread with these signals unblocked could receive one,
  // and its default action would end the process without the shutdown below. A signal that arrives
  // during startup stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    // Loaded before the storage, so a content folder that fails to load stops the program before a
    // database is opened.
    auto gameContent = GameContent::Load(content);
    std::shared_ptr<Storage> store;
    const Durability survives = durability == "process" ? Durability::PROCESS_CRASH : Durability::MACHINE_CRASH;
    if (storage == "postgres") {
      // Needed by one storage kind only, so it is checked here rather than by the parser; the
      // throw ends in the catch below with exit code 1.
      if (postgres.empty()) throw std::runtime_error("--storage postgres needs --postgres <connection string>");
      store = std::make_shared<PostgresStorage>(postgres, poolSize, survives);
    } else {
      store = std::make_shared<SqliteStorage>(sqlitePath, survives);
    }
    Log(LogLevel::INFO, "storage_ready", {{"storage", store->Kind()}, {"schemaVersion", store->SchemaVersion()}});
    // An audit ends here, before the backend and the HTTP front exist, so it opens no port.
    // Findings go to stdout as one JSON object per line.
    if (audit) {
      const auto findings = AuditAll(*store);
      for (const auto& finding : findings) {
        std::printf("%s\n",
                    nlohmann::json{{"playerId", finding.playerId}, {"problem", finding.problem}}.dump().c_str());
      }
      Log(LogLevel::INFO, "audit_done", {{"findings", findings.size()}});
      return findings.empty() ? 0 : 3;
    }
    if (options.developerMode) Log(LogLevel::WARN, "developer_mode", {{"cheats", "enabled"}});

    // Locals are destroyed in reverse order, so the front goes before the backend it was given,
    // and the storage pointer and the content outlast both.
    Backend backend(store, gameContent, options);
    HttpFront front(backend, http);
    front.Start();
    // Tell a supervising script which port was taken (useful with --port 0).
    std::printf("listening on %s:%d\n", http.bindAddress.c_str(), front.Port());
    // Stdout is fully buffered on a pipe, so without the flush a script reading it could wait for
    // the port until the server exits.
    std::fflush(stdout);

    int signal = 0;
    // The main thread sleeps here while the front's threads serve. The set holds two signals, so
    // one that is not SIGINT is SIGTERM.
    sigwait(&stopSignals, &signal);
    Log(LogLevel::INFO, "shutdown", {{"signal", signal == SIGINT ? "SIGINT" : "SIGTERM"}});
    // Stopped explicitly while the backend and the storage are still alive.
    front.Stop();
    return 0;
  } catch (const std::exception& e) {
    // Reported twice, as a log line and as plain text on stderr, since the log level may hide the
    // first. Exceptions from the audit or from serving on this thread land here too, despite the
    // event's name.
    Log(LogLevel::ERROR, "startup_failed", {{"report", e.what()}});
    std::fprintf(stderr, "zorbel-server: %s\n", e.what());
    return 1;
  }
}
