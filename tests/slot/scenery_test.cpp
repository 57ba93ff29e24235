// The slot screen's scenery: the gate's looks and its upgrade at a level-up (the UI hidden, the view
// zoomed, the machine busy throughout), and the decorative birds from their pool.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/ui/image.h"
#include "slot/bird_spawner.h"
#include "slot/slot_gate.h"
#include "slot/slot_machine_m.h"
#include "slot/slot_templates.h"
#include "slot/slot_tutorial_hooks.h"
#include "tests/slot/slot_test_support.h"

namespace {

using Zorbel::Platform::GameObject;
using Zorbel::Platform::Image;
using Zorbel::Platform::Sprite;

class GateTest : public ::testing::Test {
 protected:
  Zorbel::Platform::Engine engine;
  SlotTest::ModelAssets assets;
  SlotMachineM& model = engine.scene().CreateGameObject("Slot").AddComponent<SlotMachineM>();
  GameObject& world = engine.scene().CreateGameObject("World");
  SlotGate& gate = world.AddComponent<SlotGate>();
  std::array<Sprite, 4> towers{};
  Sprite flag;
  GameObject& spinButton = engine.scene().CreateGameObject("SpinButton");
  GameObject& closedPanel = engine.scene().CreateGameObject("QuestPanel");
  std::vector<int> shownAt;
  int done = 0;

  void SetUp() override {
    assets.Bind(model);
    model.Init(nullptr);
    gate.Model = &model;
    gate.View = &world.transform();
    for (int i = 0; i < 4; ++i) {
      SlotGate::Look look;
      look.Tower = &towers[static_cast<std::size_t>(i)];
      if (i > 0) look.Flag = &flag;
      look.Crowned = i >= 2;
      gate.Looks.push_back(look);
    }
    for (auto* pieces : {&gate.Towers, &gate.Flags, &gate.Crowns}) {
      for (int side = 0; side < 2; ++side)
        pieces->push_back(&engine.scene().CreateGameObject("Piece").AddComponent<Image>());
    }
    gate.Glow = &engine.scene().CreateGameObject("Glow").AddComponent<Image>();
    closedPanel.SetActive(false);
    gate.AllUI = {&spinButton, &closedPanel};
    gate._hookGateShown.AddListener([this](int shown) { shownAt.push_back(shown); });
    gate._hookUpgradeDone.AddListener([this] { ++done; });
    gate.Show(0);
  }
  float Zoom() const { return world.transform().localScale().x; }
  // Ticks until the upgrade ends, checking on every frame that the machine stays busy.
  void RunTheUpgrade() {
    for (int frame = 0; frame < 400 && gate.Upgrading(); ++frame) {
      engine.Tick(1.0f / 60.0f);
      if (gate.Upgrading()) {
        ASSERT_FALSE(assets.Idle.Value) << frame;
      }
    }
    ASSERT_FALSE(gate.Upgrading());
  }
};

}  // namespace

TEST_F(GateTest, EachLookShowsItsPiecesAndAGateBeyondTheLooksShowsTheLast) {
  struct Case {
    int gate;
    int shown;
    bool flags;
    bool crowns;
  };
  for (Case c : {Case{0, 0, false, false}, Case{1, 1, true, false}, Case{3, 3, true, true}, Case{7, 3, true, true}}) {
    gate.Show(c.gate);
    EXPECT_EQ(gate.ShownGate(), c.shown);
    EXPECT_EQ(gate.Towers[1]->sprite, &towers[static_cast<std::size_t>(c.shown)]) << c.gate;
    EXPECT_EQ(gate.Flags[0]->gameObject().activeSelf(), c.flags) << c.gate;
    EXPECT_EQ(gate.Crowns[1]->gameObject().activeSelf(), c.crowns) << c.gate;
  }
}

TEST_F(GateTest, AnUpgradeHidesTheUIZoomsInPutsTheNewGateUpAtTheGlowAndKeepsTheMachineBusy) {
  std::vector<std::string> offered;
  SlotTutorialHooks::Current().TryFireEvent = [&](const std::string& name) { offered.push_back(name); };
  gate.Upgrade(2);
  // The award queue raises the idle flag once the level-up award is collected: the upgrade holds it.
  assets.Idle.Value = true;
  engine.Tick(1.0f / 60.0f);
  EXPECT_FALSE(assets.Idle.Value);
  EXPECT_FALSE(spinButton.activeSelf());
  EXPECT_EQ(gate.ShownGate(), 0);
  float zoomAtGlow = 0.0f;
  for (int frame = 0; frame < 400 && gate.Upgrading(); ++frame) {
    engine.Tick(1.0f / 60.0f);
    if (gate.ShownGate() == 2 && zoomAtGlow == 0.0f) zoomAtGlow = Zoom();
    if (gate.Upgrading()) {
      ASSERT_FALSE(assets.Idle.Value);
    }
  }
  ASSERT_FALSE(gate.Upgrading());
  EXPECT_GT(zoomAtGlow, 1.1f);  // the new gate goes up while the view is close on it
  EXPECT_FLOAT_EQ(Zoom(), 1.0f);
  EXPECT_EQ(shownAt, std::vector<int>{2});
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(spinButton.activeSelf());
  EXPECT_FALSE(closedPanel.activeSelf());  // what was hidden before stays hidden
  EXPECT_FALSE(gate.Glow->gameObject().activeSelf());
  EXPECT_TRUE(assets.Idle.Value);  // the machine is at rest again
  EXPECT_EQ(offered, std::vector<std::string>{"SlotMachineUpgradedEvent"});
  SlotTutorialHooks::Current().TryFireEvent = nullptr;
}

TEST_F(GateTest, AnUpgradeAskedForWhileOneRunsMovesOnToTheNewerGateAndAnAwardWaitingKeepsTheMachineBusy) {
  gate.Upgrade(1);
  for (int frame = 0; frame < 10; ++frame) engine.Tick(1.0f / 60.0f);
  gate.Upgrade(3);
  model.IsAwarding = true;  // another award waits behind the level-up
  RunTheUpgrade();
  EXPECT_EQ(shownAt, (std::vector<int>{1, 3}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(assets.Idle.Value);
}

TEST(Birds, TheyFlyFromTheirPoolAcrossTheSkyWithinTheHeightRangeAndThePoolNeverGrows) {
  Zorbel::Platform::Engine engine;
  SlotTemplates::Register(engine, 0.7f);
  const SlotTemplates::Prefabs prefabs = SlotTemplates::Build(engine.scene());
  GameObject& sky = engine.scene().CreateGameObject("Sky");
  auto& spawner = sky.AddComponent<BirdSpawner>();
  spawner._birdPrefab = prefabs.Bird;
  spawner._sky = &sky;
  spawner._birdSpawnPosition = {-600.0f, 500.0f, 0.0f};
  spawner._poolSize = 3;
  spawner.IntervalMinBirdSpawn = 0.2f;
  spawner.IntervalMaxBirdSpawn = 0.4f;
  spawner.HeightRangeBirdSpawn = 100.0f;
  int mostFlying = 0;
  bool leftward = false;
  bool rightward = false;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    engine.Tick(1.0f / 60.0f);
    mostFlying = std::max(mostFlying, spawner.BirdsFlying());
    for (GameObject* child : sky.children()) {
      Bird* bird = child->GetComponent<Bird>();
      if (bird == nullptr || !bird->Flying()) continue;
      const auto at = child->transform().localPosition();
      ASSERT_GE(at.y, 500.0f - bird->BobHeight - 0.01f);
      ASSERT_LE(at.y, 600.0f + bird->BobHeight + 0.01f);
      ASSERT_LE(std::fabs(at.x), 600.0f + 0.01f);
      (child->transform().localScale().x < 0.0f ? leftward : rightward) = true;
    }
  }
  // A bird takes about twelve seconds across, a new one is sent every 0.2-0.4 s: all three fly at once,
  // and the spawner waits rather than making a fourth.
  EXPECT_EQ(mostFlying, 3);
  EXPECT_TRUE(leftward && rightward);
  EXPECT_EQ(engine.scene().FindObjectsOfType<Bird>(true).size(), 4u);  // the template and its three copies
}
