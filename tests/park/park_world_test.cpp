// Blocks and buildings in the running scene: the grid's numbering, the nearest touched block, the
// hover that does not come back on re-entry, and placeholders that neither move nor open early.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "park/attention_pulse.h"
#include "park/block.h"
#include "park/park_ids.h"
#include "park/park_people.h"
#include "park/park_tooltip.h"
#include "park/park_unlock_panel.h"
#include "platform/engine_log.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/asset_libraries.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/sprite_renderer.h"
#include "tests/park/park_run.h"
#include "tests/support/temp_folder.h"

namespace park_test {
namespace {

using namespace Zorbel::Platform;

class ParkWorld : public ::testing::Test {
 protected:
  ParkWorld() : run(std::make_unique<ParkRun>(folder.path())) {}
  Block& B(const std::string& id) const { return *run->View().BlockOf(id); }
  std::string Placeholder(int type) const {
    for (const auto& [internalId, itemId] : run->Model().AllBuildings) {
      if (itemId == ParkIds::ItemId(type, 0)) return internalId;
    }
    return "";
  }

  LogCapture engineLog;
  test_support::TempFolder folder;
  std::unique_ptr<ParkRun> run;
};

TEST_F(ParkWorld, BlocksAreNumberedRowByRowFromTheTopLeft) {
  ASSERT_TRUE(run->StartGame());
  const auto at = [&](const char* id) { return B(id).transform().position(); };
  EXPECT_LT(at("1").x, at("2").x);
  EXPECT_LT(at("3").x, at("4").x);
  EXPECT_FLOAT_EQ(at("1").y, at("4").y);
  EXPECT_GT(at("4").y, at("5").y);
  EXPECT_FLOAT_EQ(at("1").x, at("5").x);
  EXPECT_FLOAT_EQ(at("24").x, at("4").x);
}

TEST_F(ParkWorld, EachBlockStateShowsItsOwnPlotAndOnlyBareLockedLandItsLock) {
  ASSERT_TRUE(run->StartGame());
  const std::map<BlockState, std::string> pictures{{BlockState::LOCKED, "block_locked"},
                                                   {BlockState::LOCKED_OCCUPIED, "block_locked_occupied"},
                                                   {BlockState::UNLOCKED, "block_unlocked"},
                                                   {BlockState::UNLOCKED_OCCUPIED, "block_unlocked_occupied"}};
  std::set<BlockState> seen;
  for (const auto& row : run->Model().Tables.Blocks) {
    Block& block = B(row.BlockId);
    const BlockState state = block.State();
    seen.insert(state);
    EXPECT_EQ(block.GetComponent<SpriteRenderer>()->sprite->name, pictures.at(state)) << row.BlockId;
    EXPECT_EQ(block._lockedMark->activeSelf(), state == BlockState::LOCKED) << row.BlockId;
  }
  EXPECT_EQ(seen.size(), 4u) << "a new park shows every state: bare and held locked land, open land free and built";
  // A building moved on open land: the plot it left turns free, the one it reached built.
  ASSERT_TRUE(run->Controller().TapPlaceholder(Placeholder(1)));
  run->Seconds(0.5f);
  run->Drag(run->BuildingPoint(run->Model().ParkBuildings["2"]), run->BlockPoint("3"));
  run->Seconds(0.5f);
  ASSERT_FALSE(run->Model().ParkBuildings["3"].empty());
  EXPECT_EQ(B("2").GetComponent<SpriteRenderer>()->sprite->name, "block_unlocked");
  EXPECT_EQ(B("3").GetComponent<SpriteRenderer>()->sprite->name, "block_unlocked_occupied");
}

TEST_F(ParkWorld, TheNearestTouchedBlockWinsAndTiesGoToTheFirstTouched) {
  ASSERT_TRUE(run->StartGame());
  ASSERT_TRUE(run->Controller().TapPlaceholder(Placeholder(1)));
  run->Seconds(0.5f);
  Building& building = *run->View().BuildingOf(run->Model().ParkBuildings["2"]);
  auto& three = *B("3").gameObject().GetComponent<BoxCollider2D>();
  auto& one = *B("1").gameObject().GetComponent<BoxCollider2D>();
  // A free block touched nearest lights; leaving it and coming straight back leaves it unlit.
  building.transform().SetPosition(B("3").transform().position());
  building.OnTriggerEnter2D(three);
  EXPECT_TRUE(B("3").IsHover);
  building.OnTriggerExit2D(three);
  EXPECT_FALSE(B("3").IsHover);
  building.OnTriggerEnter2D(three);
  EXPECT_FALSE(B("3").IsHover);
  building.OnTriggerExit2D(three);
  building.OnTriggerExit2D(*B("2").gameObject().GetComponent<BoxCollider2D>());
  EXPECT_EQ(building.TouchingBlock(), &B("2"));  // nothing touched: the home block
  // Exactly between blocks 1 and 3, both touched: the one touched first.
  const float z = building.transform().position().z;
  B("1").transform().SetPosition({-1.0f, 0.5f, z});
  B("3").transform().SetPosition({1.0f, 0.5f, z});
  building.transform().SetPosition({0.0f, 0.5f, z});
  building.OnTriggerEnter2D(three);
  building.OnTriggerEnter2D(one);
  EXPECT_EQ(building.TouchingBlock(), &B("3"));
  building.OnTriggerExit2D(three);
  building.OnTriggerExit2D(one);
  building.OnTriggerEnter2D(one);
  building.OnTriggerEnter2D(three);
  EXPECT_EQ(building.TouchingBlock(), &B("1"));
  // Nearer wins whatever the order.
  building.transform().SetPosition({0.2f, 0.5f, z});
  EXPECT_EQ(building.TouchingBlock(), &B("3"));
}

TEST_F(ParkWorld, APlaceholderIsNotDraggedAndOpensOnlyOnOpenLand) {
  ASSERT_TRUE(run->StartGame());
  const std::string rides = Placeholder(2);  // block 7 opens at level 4
  const Vector2 home = run->BuildingPoint(rides);
  run->Drag(home, run->BlockPoint("3"));
  EXPECT_FALSE(run->Model().IsDraggingBuilding.Value());
  EXPECT_EQ(run->Model().BlockOf(rides), "7");
  run->Tap(home);
  run->Seconds(0.5f);
  EXPECT_EQ(run->Model().AllBuildings[rides], "2_0");
  const std::string treats = Placeholder(1);
  const int xp = run->Model().PlayerXp->Value();
  run->Tap(run->BuildingPoint(treats));
  run->Seconds(0.5f);
  run->Tap(run->BuildingPoint(treats));
  EXPECT_EQ(run->Model().AllBuildings[treats], "1_1");
  EXPECT_EQ(run->Model().PlayerXp->Value(), xp + 10);
  ASSERT_TRUE(run->SyncWithBackend());
  EXPECT_EQ(run->BackendInventory(), std::vector<std::string>{"1_1"});
}

TEST_F(ParkWorld, ALockedTypeTellsItsUnlockLevelInATooltipFromItsShortcutAndItsTab) {
  ASSERT_TRUE(run->StartGame());
  run->TapObject(run->Shop().Parts.Shortcuts[2].Button->gameObject());  // type 3: its block opens at 12
  UIUnlockTooltip& tooltip = *run->Shop().Parts.Shortcuts[2].Tooltip;
  ASSERT_TRUE(tooltip._toolTip->activeSelf());
  EXPECT_EQ(tooltip._text->text(), "Unlocks at level 12");
  // Open for its time; a second tap meanwhile does not keep it open longer.
  run->Seconds(1.0f);
  run->TapObject(run->Shop().Parts.Shortcuts[2].Button->gameObject());
  run->Seconds(0.9f);
  EXPECT_FALSE(tooltip.IsOpen());
  EXPECT_FALSE(tooltip._toolTip->activeSelf());
  // A locked tab in the shop tells the same.
  run->TapObject(run->View().Parts.ShopButton->gameObject());
  run->Seconds(0.6f);
  run->TapObject(run->Shop().TabButton(3)->gameObject());
  EXPECT_TRUE(run->Shop().TabTooltip(3)->IsOpen());
  EXPECT_EQ(run->Shop().TabTooltip(3)->_text->text(), "Unlocks at level 12");
  EXPECT_EQ(run->Shop().OpenType(), 1);
}

// The type-1 placeholder's experience lifts the player to level 2, which opens block 5: the block
// keeps its lock until the player closes the level-up panel, then opens, and the park says when its
// land has finished opening.
TEST_F(ParkWorld, NewLandOpensAfterTheLevelUpPanelCloses) {
  ASSERT_TRUE(run->StartGame());
  int finished = 0;
  run->View()._hookBlocksFinishedUnlocked.AddListener([&] { ++finished; });
  run->Tap(run->BuildingPoint(Placeholder(1)));
  // Look-ups find the panel only while it shows.
  GameObject* panel = nullptr;
  ASSERT_TRUE(run->Until([&] { return (panel = run->engine->scene().Find("Canvas/LevelUpPanel")) != nullptr; }, 5.0f));
  run->Seconds(1.0f);
  EXPECT_GE(run->Model().Level(), 2);
  EXPECT_EQ(run->Model().ParkBlockStates["5"], BlockState::UNLOCKED);
  EXPECT_GE(run->View().BlocksWaitingToUnlock(), 1u);
  EXPECT_TRUE(B("5")._lockedMark->activeSelf());
  run->CommonLayer().ClosePanels();
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(run->Until([&] { return finished == 1; }, 5.0f));
  EXPECT_FALSE(B("5")._lockedMark->activeSelf());
  EXPECT_EQ(run->View().BlocksWaitingToUnlock(), 0u);
}

// Two treats merge into the first level-2 treat: the new-building panel shows the old level twice and
// the new one without holding up play, and analytics hears of it once the backend has the merge.
TEST_F(ParkWorld, ANewBuildingLevelShowsItsPanelAndReachesAnalyticsAfterTheBackend) {
  ASSERT_TRUE(run->StartGame());
  run->GiveCoins(10000);
  const std::string first = Placeholder(1);
  run->Tap(run->BuildingPoint(first));
  run->Seconds(0.5f);
  run->TapObject(run->Shop().Parts.Shortcuts[0].Button->gameObject());
  ASSERT_TRUE(run->SyncWithBackend());
  std::string second;
  for (const auto& [internalId, itemId] : run->Model().AllBuildings) {
    if (itemId == "1_1" && internalId != first) second = internalId;
  }
  ASSERT_FALSE(second.empty());
  run->CommonLayer().ClosePanels();
  run->Drag(run->BuildingPoint(second), run->BuildingPoint(first));
  const UIUnlockPanel& panel = *run->View().Parts.NewUnlockPanel;
  EXPECT_TRUE(panel.IsShowing());
  EXPECT_EQ(panel._newbuildingIcon->sprite, run->engine->assets().sprites().Find("building_1_2"));
  EXPECT_EQ(panel._oldBuildingIcons[1]->sprite, run->engine->assets().sprites().Find("building_1_1"));
  EXPECT_EQ(panel._xpText->text(), "+" + std::to_string(run->Model().Tables.XpOf("1_2")) + " XP");
  // The desktop analytics service records what it is sent in the data folder.
  const auto sentUnlocks = [&] {
    std::ifstream file(run->dataFolder() / "analytics-engine.jsonl");
    int count = 0;
    for (std::string line; std::getline(file, line);) count += line.find("\"UNLOCK_BUILDING\"") != std::string::npos;
    return count;
  };
  // The merge's experience sends the batch at once; the event is sent with its answer, once.
  ASSERT_TRUE(run->SyncWithBackend());
  EXPECT_EQ(sentUnlocks(), 1);
  run->Seconds(3.0f);
  EXPECT_FALSE(panel.IsShowing());
}

// Three visitors stroll now and then, never leaving their paths below the land.
TEST_F(ParkWorld, VisitorsStrollWithinTheirPaths) {
  ASSERT_TRUE(run->StartGame());
  auto& people = *run->engine->scene().FindObjectOfType<ParkPeople>();
  std::vector<Transform*> visitors;
  for (GameObject* child : people.gameObject().children()) {
    if (child->name().starts_with("Visitor")) visitors.push_back(&child->transform());
  }
  ASSERT_EQ(visitors.size(), 3u);
  int walkingFrames = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    run->Frames(1);
    walkingFrames += people.WalkingCount() > 0;
    for (Transform* visitor : visitors) {
      const Vector3 at = visitor->localPosition();
      ASSERT_LE(std::abs(at.x - people.AreaCentre.x), people.AreaSize.x / 2 + 1e-4f);
      ASSERT_LE(std::abs(at.y - people.AreaCentre.y), people.AreaSize.y / 2 + 1e-4f);
    }
  }
  EXPECT_GT(walkingFrames, 0);
  EXPECT_LT(walkingFrames, 60 * 60);
}

// The common layer's coin-advert button is the park's: it shows from level 3 (a locked badge with
// the level stands in its place before) and pulses while the coins are at most 100.
TEST_F(ParkWorld, TheCoinAdvertButtonShowsFromItsLevelAndPulsesWhenCoinsRunLow) {
  ASSERT_TRUE(run->StartGame());
  GameObject& button = *run->View().Parts.WatchAdButton;
  auto& level = run->assets->Data.Field<Zorbel::Data::DataFieldInt>("PlayerLevel");
  auto& coins = run->assets->Data.Field<Zorbel::Data::DataFieldString>("PlayerCoins");
  const struct {
    int level;
    const char* coins;
    bool shown, pulsing;
  } cases[] = {{1, "50", false, false}, {2, "600", false, false}, {3, "600", true, false}, {3, "101", true, false},
               {3, "100", true, true},  {4, "0", true, true},     {2, "0", false, false}};
  for (const auto& c : cases) {
    level.SetValue(c.level);
    coins.SetValue(c.coins);
    run->Frames(10);
    EXPECT_EQ(button.activeSelf(), c.shown) << c.level << " " << c.coins;
    EXPECT_EQ(run->View().Parts.WatchAdLocked->activeSelf(), !c.shown) << c.level;
    EXPECT_EQ(button.GetComponent<AttentionPulse>()->IsRunning(), c.pulsing) << c.level << " " << c.coins;
    if (!c.pulsing) {
      EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0f);
    }
  }
}

}  // namespace
}  // namespace park_test
