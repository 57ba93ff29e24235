// The autoplay player in whole runs of the game through the real input path. Ten game minutes
// headless against the embedded backend end with client and backend in agreement; the run ends by
// quitting during a spin's cascade, and the next start over the same data folder agrees too.
#include <gtest/gtest.h>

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
    for (const char* move : {"shop buy", "merge", "sell", "type unlock", "auto spin", "switch", "coin advert",
                             "spin within the batching window", "taps during a switch", "two fingers"}) {
      EXPECT_GT(game.record().Moves(move), 0) << move << "\n" << game.Output();
    }
    EXPECT_NE(game.Output().find("quitting while a spin's cascade plays"), std::string::npos) << game.Output();
  }
  AutoplayGame next(OnFolder(folder.path(), 6));
  EXPECT_EQ(next.Play(20.0, 6, false), 0) << next.Output();
}

}  // namespace
