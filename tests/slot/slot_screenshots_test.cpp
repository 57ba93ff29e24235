// Pictures of the slot screen at its moments (at rest, spinning, a match, a bomb, a collection, a big
// win, a quest reward, a level-up and its gate upgrade), drawn with the game's renderer while the screen is played
// through its SPIN button. Written to the folder named by ZORBEL_SLOT_SCREENSHOTS (the docs keep them as
// docs/screenshots/slot_*.png); without it the test only checks that every moment comes within 300 spins' time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>

#include "scenes/slot_screen_awards.h"
#include "platform/ui/text.h"
#include "slot/slot_gate.h"
#include "park/theme_park_m.h"
#include "park/building.h"
#include "park/theme_park_v.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/camera.h"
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

// A level-up's reward on the award panel, then the gate it reaches going up: the view zoomed in on the
// new gate at the glow (slot_gate_upgrade.png) and the screen after it (slot_gate.png).
TEST(SlotScreenshots, ALevelUpPaysOnTheAwardPanelAndTheGateGoesUp) {
  SlotTest::SlotRun run(true);
  ASSERT_TRUE(run.StartToSlotScreen());
  const char* folder = std::getenv("ZORBEL_SLOT_SCREENSHOTS");
  auto take = [&](const std::string& name) {
    if (folder) run.SavePicture(std::filesystem::path(folder) / (name + ".png"));
  };
  auto* furniture = run.View().GetComponent<GameScenes::SlotAwardFurniture>();
  SlotGate& gate = *run.engine->scene().FindObjectOfType<SlotGate>(true);
  ASSERT_EQ(gate.ShownGate(), 0);
  // The common layer hands over the levels gained on the way back to the slot screen (its bar's level-up
  // step has shown the new level).
  run.Model().PlayerLevel->SetValue(25);
  run.engine->scene()
      .Find("Canvas/Screen/CommonUI/LevelBadge/LevelText")
      ->GetComponent<Zorbel::Platform::Text>()
      ->SetText("25");
  furniture->LevelUps->AwardLevelUps(1);
  run.RunFrames(20);
  run.CommonLayer().ClosePanels();  // the player taps the award panel to collect it
  ASSERT_TRUE(run.RunUntil([&] { return gate.ShownGate() == 2; }));
  run.RunFrames(8);
  take("slot_gate_upgrade");
  ASSERT_TRUE(run.RunUntil([&] { return !gate.Upgrading(); }));
  run.RunFrames(2);
  take("slot_gate");
  EXPECT_TRUE(run.Model().IsSlotMachineIdle->Value);
}

// A level-up's reward flying from the award panel to the top bar (slot_levelup.png). The level comes
// the way a player earns it: in the park, the first building type unlocked on the starting land brings
// enough XP for level 2; the level-up panel is closed, and back on the slot screen the level's reward
// (the backend granted it with the XP) plays on the award panel.
TEST(SlotScreenshots, ALevelUpEarnedInTheParkPaysOnTheAwardPanel) {
  SlotTest::SlotRun run(true);
  ASSERT_TRUE(run.StartToSlotScreen());
  test_support::CommonLayerPlayer common = run.CommonLayer();
  ASSERT_TRUE(common.SwitchToThePark());
  auto* park = run.engine->scene().FindObjectOfType<ThemeParkM>(true);
  auto* parkView = run.engine->scene().FindObjectOfType<ThemeParkV>(true);
  ASSERT_TRUE(park && parkView);
  std::string placeholder;
  for (const auto& [internalId, itemId] : park->AllBuildings) {
    const auto parts = ParkIds::Split(itemId);
    if (parts && parts->Level == 0 && park->ParkBlockStates[park->BlockOf(internalId)] == BlockState::UNLOCKED_OCCUPIED)
      placeholder = internalId;
  }
  ASSERT_FALSE(placeholder.empty()) << "no locked type on the starting land";
  const int level = run.Model().PlayerLevel->Value();
  const auto at =
      Zorbel::Platform::Camera::main()->WorldToScreenPoint(parkView->BuildingOf(placeholder)->transform().position());
  run.pointer().PointerDown(0, {at.x, at.y});
  run.pointer().PointerUp(0, {at.x, at.y});
  ASSERT_TRUE(run.RunUntil([&] { return run.Model().PlayerLevel->Value() > level; }, 10.0f));
  run.RunSeconds(2.0f);
  common.ClosePanels();
  Zorbel::Platform::GameObject* toggle = run.engine->scene().Find("Canvas/Screen/CommonUI/SwitchButton");
  ASSERT_NE(toggle, nullptr);
  const auto corners = toggle->GetComponent<Zorbel::Platform::RectTransform>()->GetWorldCorners();
  const Zorbel::Platform::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
  run.pointer().PointerDown(0, centre);
  run.pointer().PointerUp(0, centre);
  // Found only while it shows.
  auto shown = [&] { return run.engine->scene().Find("Canvas/Screen/SlotPanels/AwardPanel"); };
  ASSERT_TRUE(run.RunUntil([&] { return shown() != nullptr; }, 10.0f)) << "no level-up award shown";
  // Past the fade and the hold: the first coins and tickets are on their way to the top bar.
  auto* awardPanel = shown()->GetComponent<UIAwardPanel>();
  ASSERT_TRUE(run.RunUntil([&] { return awardPanel->CoinParticlesSent() >= 4; }, 5.0f));
  if (const char* folder = std::getenv("ZORBEL_SLOT_SCREENSHOTS"))
    run.SavePicture(std::filesystem::path(folder) / "slot_levelup.png");
  ASSERT_TRUE(run.RunUntil([&] { return shown() == nullptr && !run.Model().IsAwarding; }, 10.0f));
}
