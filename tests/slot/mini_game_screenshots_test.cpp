// Pictures of the mini game (the camera's flight up to it, the cannons while the player picks, and the result panel
// with its doubling offer), drawn with the game's renderer in a cheat mini-game spin at a phone's size and a landscape
// window's. Written to the folder named by ZORBEL_SLOT_SCREENSHOTS as minigame_flight.png, minigame.png and
// minigame_result.png (the other sizes with _WxH added); without it the test only checks that both moments are reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/rect_transform.h"
#include "slot/mini_game.h"
#include "tests/slot/slot_run.h"

class MiniGameScreenshots : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MiniGameScreenshots, ThePicksAndTheResultAreReachedAndDrawn) {
  const auto [width, height] = GetParam();
  const char* folder = std::getenv("ZORBEL_SLOT_SCREENSHOTS");
  // The phone's size is always drawn; a landscape window's frames (four times the pixels, most of a
  // minute of drawing) only when its pictures are asked for.
  SlotTest::SlotRun run(width == 540 || folder != nullptr, width, height);
  ASSERT_TRUE(run.StartToSlotScreen());
  run.GrantSpins(10);
  run.CheatBonusSpins(1);
  // The phone's size keeps the plain names; other sizes add theirs.
  const std::string size = width == 540 ? "" : "_" + std::to_string(width) + "x" + std::to_string(height);
  auto take = [&](const std::string& name) {
    if (folder) run.SavePicture(std::filesystem::path(folder) / (name + size + ".png"));
  };
  MiniGame& game = *run.View()._miniGame;
  run.playMiniGames = false;
  run.Click("SpinButton");
  // Half way up: the slot screen going down as the game comes into sight.
  ASSERT_TRUE(
      run.RunUntil([&] { return game._cameraRig->anchoredPosition().y < -0.5f * game._cameraOffset.y; }, 60.0f));
  take("minigame_flight");
  ASSERT_TRUE(run.RunUntil([&] { return game.IsInMiniGame(); }, 60.0f));
  run.Click("MiniGameScreen/Cannon1");
  run.RunFrames(40);
  take("minigame");
  run.playMiniGames = true;
  ASSERT_TRUE(run.RunUntil([&] { return game.IsAtResult(); }, 60.0f));
  run.playMiniGames = false;
  run.RunFrames(10);
  take("minigame_result");
  run.playMiniGames = true;
  ASSERT_TRUE(run.RunUntil([&] { return !game.IsRunning(); }, 60.0f));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MiniGameScreenshots, ::testing::Values(std::pair{540, 960}, std::pair{1920, 1080}));
