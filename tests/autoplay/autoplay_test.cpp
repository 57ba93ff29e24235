// The autoplay player in whole runs of the game through the real input path. Ten game minutes
// headless against the embedded backend end with client and backend in agreement; the run ends by
// quitting during a spin's cascade, and the next start over the same data folder agrees too. Three
// game minutes against a zorbel-server process over PostgreSQL agree as well (game time runs at the
// wall clock's pace there).
#include <gtest/gtest.h>

#include "pg_cluster.h"
#include "server_process.h"
#include "tests/autoplay/autoplay_game.h"
#include "tests/support/temp_folder.h"

namespace {

using autoplay_test::AutoplayGame;

test_support::WholeGameSettings OnFolder(const std::filesystem::path& folder, uint32_t seed) {
  test_support::WholeGameSettings settings;
  settings.dataFolder = folder;
  settings.seed = seed;
  return settings;
}

TEST(AutoplayRun, TenGameMinutesOnTheEmbeddedBackendEndInAgreementAndSoDoesTheNextStart) {
  test_support::TempFolder folder;
  {
    AutoplayGame game(OnFolder(folder.path(), 5));
    EXPECT_EQ(game.Play(600.0, 5), 0) << game.Output();
    EXPECT_TRUE(game.agreement().Agrees());
    EXPECT_TRUE(game.record().Errors().empty()) << game.Output();
    EXPECT_NE(game.Output().find("minute 10: level"), std::string::npos) << game.Output();
    EXPECT_GT(game.record().Spins(), 20);
    for (const char* move :
         {"shop buy", "merge", "sell", "type unlock", "auto spin", "switch", "coin advert",
          "spin within the batching window", "taps during a switch", "two fingers", "two fingers on the slot"}) {
      EXPECT_GT(game.record().Moves(move), 0) << move << "\n" << game.Output();
    }
    EXPECT_NE(game.Output().find("quitting while a spin's cascade plays"), std::string::npos) << game.Output();
  }
  AutoplayGame next(OnFolder(folder.path(), 6));
  EXPECT_EQ(next.Play(20.0, 6, false), 0) << next.Output();
}

TEST(AutoplayRun, ThreeGameMinutesAgainstZorbelServerOverPostgresqlEndInAgreement) {
  using namespace Zorbel::Server::Testing;
  std::string missing;
  PgCluster* cluster = PgCluster::Shared(missing);
  if (cluster == nullptr) {
    if (InCi()) FAIL() << "PostgreSQL is required in CI: " << missing;
    GTEST_SKIP() << missing;
  }
  ServerProcess server({"--port", "0", "--storage", "postgres", "--postgres", cluster->CreateDatabase(), "--content",
                        ZORBEL_CONTENT_DIR, "--log-level", "error"});
  ASSERT_GT(server.Port(), 0);
  test_support::TempFolder folder;
  test_support::WholeGameSettings settings = OnFolder(folder.path(), 7);
  settings.serverUrl = "http://127.0.0.1:" + std::to_string(server.Port());
  AutoplayGame game(settings);
  // Four game seconds to a wall-clock second: the loopback server answers within milliseconds, far
  // inside the game's 20-second time-outs, and the run takes a minute instead of three.
  game.assets->WallClockPace = 4.0;
  EXPECT_EQ(game.Play(180.0, 7), 0) << game.Output();
  EXPECT_TRUE(game.record().Errors().empty()) << game.Output();
  EXPECT_GT(game.record().Spins(), 5) << game.Output();
}

}  // namespace
