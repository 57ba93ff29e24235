// Pictures of the slot screen at its moments (at rest, spinning, a match, a bomb, a collection, a big
// win), drawn with the game's renderer while the screen is played through its SPIN button. Written to
// the folder named by ZORBEL_SLOT_SCREENSHOTS (the docs keep them as docs/screenshots/slot_*.png);
// without it the test only checks that every moment comes within 300 spins' time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>

#include "tests/slot/slot_run.h"

TEST(SlotScreenshots, EveryMomentOfASpinIsReachedAndDrawn) {
  SlotTest::SlotRun run(true);
  ASSERT_TRUE(run.StartToSlotScreen());
  run.GrantSpins(400);
  const char* folder = std::getenv("ZORBEL_SLOT_SCREENSHOTS");
  std::map<std::string, bool> taken;
  auto take = [&](const std::string& name) {
    if (taken[name]) return;
    taken[name] = true;
    if (folder) run.SavePicture(std::filesystem::path(folder) / ("slot_" + name + ".png"));
  };
  run.RunFrames(2);
  take("idle");
  SlotMachineV& view = run.View();
  SlotMachineM& model = run.Model();
  int stateFrames = 0;
  int bombFrames = 0;
  SlotMachineState last = model.State->Value();
  for (int frame = 0; frame < 60 * 60 * 20 && taken.size() < 6; ++frame) {
    const SlotMachineState state = model.State->Value();
    stateFrames = state == last ? stateFrames + 1 : 0;
    last = state;
    if (state == SlotMachineState::IDLE && stateFrames > 20) run.Click("SpinButton");
    if (state == SlotMachineState::SPIN && stateFrames == 8) take("spinning");
    if (state == SlotMachineState::CLEAR) {
      const int combo = view.CurrentCoinDisplay() > 0;
      if (combo && stateFrames > 30 && view.QueuedBombs() == 0 && view.CollectionIndex() == 0) take("match");
      const bool bombOnBoard = std::any_of(view.AllSymbols().begin(), view.AllSymbols().end(), [](const Symbol* s) {
        return s && s->IsAlive && (s->SymbolKey == 'A' || s->SymbolKey == 'B' || s->SymbolKey == 'C');
      });
      bombFrames = bombOnBoard ? bombFrames + 1 : 0;
      if (bombFrames == 45) take("bomb");
      if (view.CollectionIndex() >= 2) take("collection");
      if (view._spinCoinRewardBanner->Level() >= 2) take("win");
    }
    run.RunFrames(1);
  }
  for (const char* name : {"idle", "spinning", "match", "bomb", "collection", "win"}) EXPECT_TRUE(taken[name]) << name;
}

// A completed quest's reward on the award panel (slot_quest.png), from the level that unlocks quests.
TEST(SlotScreenshots, ACompletedQuestIsShownOnTheAwardPanel) {
  SlotTest::SlotRun run(true);
  ASSERT_TRUE(run.StartToSlotScreen());
  run.WriteStoredPlayerData("level", "3");
  run.GrantSpins(1500);
  for (int tries = 0; tries < 8 && run.Model().BetMultiplier->Value() != run.Hud().OfferedBets().back(); ++tries) {
    run.Click("BetButton");
    run.RunFrames(1);
  }
  auto panelShown = [&] {
    Zorbel::Platform::GameObject* panel = run.engine->scene().Find("Canvas/Screen/SlotPanels/AwardPanel");
    return panel != nullptr && panel->activeInHierarchy();
  };
  bool shown = false;
  for (int spin = 0; spin < 120 && !shown; ++spin) {
    run.Click("SpinButton");
    shown =
        run.RunUntil(
            [&] {
              return panelShown() || (run.Model().State->Value() == SlotMachineState::IDLE && !run.Model().IsAwarding);
            },
            60.0f) &&
        panelShown();
    run.RunFrames(2);
  }
  ASSERT_TRUE(shown);
  run.RunFrames(20);
  if (const char* folder = std::getenv("ZORBEL_SLOT_SCREENSHOTS"))
    run.SavePicture(std::filesystem::path(folder) / "slot_quest.png");
}
