/*
 * Starts one PostgreSQL server per test program and hands out databases on it. Shared() runs
 * Start() once and keeps either the cluster or the reason it failed, so later callers get the same
 * result without another try. Start() finds the server programs, makes a temporary folder, then
 * runs initdb and pg_ctl through the shell; CreateDatabase() and Restart() need it to have
 * succeeded. The destructor, run at program exit, stops the server before it deletes the folder.
 */
#include "pg_cluster.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "server/postgres_storage.h"

// libpq (under libpqxx 6.4) leaks the result of a BEGIN sent on a connection that the server has closed;
// the reconnect test does exactly that. The leak is the library's, so LeakSanitizer skips libpq's own
// allocations in the programs that start this cluster.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpq.so\n"; }

namespace Zorbel::Server::Testing {
namespace {

// Returns an empty string when nothing is found; a missing folder sets the error code and leaves
// the loop with no entries.
std::string FindBinaries() {
  std::error_code ec;
  std::string best;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    const auto bin = entry.path() / "bin";
    if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl")) {
      // The greatest path in text order wins, so .../16/bin is taken over .../15/bin.
      if (bin.string() > best) best = bin.string();
    }
  }
  return best;
}

// Runs a command as the cluster's user when the tests run as root.
int RunAs(const std::string& user, const std::string& command) {
  const std::string full = getuid() == 0 ? fmt::format("runuser -u {} -- {}", user, command) : command;
  // This is the raw status from std::system, so callers may only compare it with 0 for success.
  return std::system(full.c_str());
}

std::string ClusterUser() { return getpwnam("postgres") ? "postgres" : "nobody"; }

std::unique_ptr<PgCluster> g_cluster;
std::string g_failure;
std::once_flag g_once;

}  // namespace

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

PgCluster* PgCluster::Shared(std::string& why) {
  std::call_once(g_once, [] {
    // Uses new because the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<PgCluster> cluster(new PgCluster());
    // If Start() fails, the local pointer destroys the half-made cluster and its folder, and
    // g_cluster stays null.
    if (cluster->Start(g_failure)) g_cluster = std::move(cluster);
    // Stops the cluster when the test program ends.
    std::atexit([] { g_cluster.reset(); });
  });
  why = g_failure;
  return g_cluster.get();
}

bool PgCluster::Start(std::string& why) {
  _bin = FindBinaries();
  if (_bin.empty()) {
    why = "the PostgreSQL server programs (initdb, pg_ctl) are not installed; scripts/bootstrap installs them";
    return false;
  }
  // mkdtemp writes the real name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/zorbel-pg-XXXXXX";
  if (!mkdtemp(pattern)) {
    why = "cannot make a temporary folder for the cluster";
    return false;
  }
  _dir = pattern;
  _socketDir = _dir;
  const std::string user = ClusterUser();
  // mkdtemp gives the folder to the calling user alone. When that is root, initdb runs as another
  // user and could not write there without this change of owner.
  if (getuid() == 0) {
    const passwd* pw = getpwnam(user.c_str());
    if (!pw || chown(_dir.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      why = "cannot hand the cluster folder to user " + user;
      return false;
    }
  }
  const std::string data = _dir + "/data";
  if (RunAs(user, fmt::format("{}/initdb -D {} --auth=trust -U postgres -E UTF8 --no-sync > {}/initdb.log 2>&1", _bin,
                              data, _dir)) != 0) {
    why = "initdb failed; see " + _dir + "/initdb.log";
    return false;
  }
  // With no TCP address, the port number merely names the socket file inside this folder, so it
  // can't clash with another server on 5432. Turning off syncing gives up crash safety for speed,
  // which suits data that is thrown away.
  const std::string options = fmt::format(
      "-k {} -c listen_addresses='' -p 5432 -c fsync=off -c synchronous_commit=off "
      "-c full_page_writes=off -c max_connections=200",
      _socketDir);
  // -w waits up to 60 seconds for the server to be ready, so callers can connect as soon as this
  // returns.
  if (RunAs(user, fmt::format("{}/pg_ctl -D {} -o \"{}\" -l {}/server.log -w -t 60 start > /dev/null 2>&1", _bin, data,
                              options, _dir)) != 0) {
    why = "pg_ctl start failed; see " + _dir + "/server.log";
    return false;
  }
  // Set only after a successful start; the destructor uses it to decide whether there is a server
  // to stop.
  _running = true;
  return true;
}

std::string PgCluster::CreateDatabase() {
  // The process id and a counter keep names apart: process 4321 gets zorbel_test_4321_1, then
  // zorbel_test_4321_2.
  const std::string name = fmt::format("zorbel_test_{}_{}", getpid(), ++_databases);
  const std::string admin = fmt::format("host={} port=5432 user=postgres dbname=postgres", _socketDir);
  const std::string command =
      fmt::format("{}/psql \"{}\" -q -c 'CREATE DATABASE {}' > /dev/null 2>&1", _bin, admin, name);
  if (std::system(command.c_str()) != 0) throw std::runtime_error("CREATE DATABASE failed");
  return fmt::format("host={} port=5432 user=postgres dbname={}", _socketDir, name);
}

bool PgCluster::Restart() {
  return RunAs(ClusterUser(),
               fmt::format("{}/pg_ctl -D {}/data -m fast -w -t 60 restart > /dev/null 2>&1", _bin, _dir)) == 0;
}

PgCluster::~PgCluster() {
  if (_running) {
    // An immediate stop skips the orderly shutdown, since the data folder is deleted next.
    RunAs(ClusterUser(), fmt::format("{}/pg_ctl -D {}/data -m immediate -w stop > /dev/null 2>&1", _bin, _dir));
  }
  if (!_dir.empty()) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
}

}  // namespace Zorbel::Server::Testing
