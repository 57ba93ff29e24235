// The park played through the real input path against the embedded backend: random valid and invalid
// actions with client and backend compared after every batch, then runs ended without a quit.
// With ZORBEL_PARK_PICTURES set to a folder, pictures of the park are saved there on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "common/common_v.h"
#include "foundation/json_helper.h"
#include "park/block.h"
#include "park/park_ids.h"
#include "park/park_tooltip.h"
#include "park/park_unlock_panel.h"
#include "platform/graphics/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/engine_log.h"
#include "platform/game_object.h"
#include "platform/ui/selectable.h"
#include "tests/park/park_run.h"
#include "tests/support/temp_folder.h"

namespace park_test {
namespace {

using namespace Zorbel::Platform;

void Picture(ParkRun& run, const char* name) {
  if (const char* dir = std::getenv("ZORBEL_PARK_PICTURES")) run.Picture(std::filesystem::path(dir) / name);
}

class ParkFlow : public ::testing::Test {
 protected:
  // What a player can do, each through the pointer.
  struct Player {
    ParkRun& run;
    std::mt19937& random;
    int valid = 0, invalid = 0;

    ThemeParkM& M() const { return run.Model(); }
    ThemeParkC& C() const { return run.Controller(); }

    std::vector<std::string> Blocks(BlockState state, bool freeInSave) const {
      std::vector<std::string> blocks;
      for (const auto& row : M().Tables.Blocks) {
        const bool free = M().SavedParkSetUp.GetBuildingAt(row.BlockId).value_or("x").empty();
        if (M().ParkBlockStates[row.BlockId] == state && (!freeInSave || free)) blocks.push_back(row.BlockId);
      }
      return blocks;
    }
    std::vector<std::string> Movable() const {
      std::vector<std::string> ids;
      for (const auto& [internalId, itemId] : M().AllBuildings) {
        if (ParkIds::Split(itemId)->Level >= 1 && !M().BlockOf(internalId).empty()) ids.push_back(internalId);
      }
      return ids;
    }
    template <class T>
    const T& Pick(const std::vector<T>& list) const {
      return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
    }
    void WaitConstruction() {
      run.Until([&] { return !run.View().IsConstructing() && M().CreateBuildingsQueue.empty(); }, 5.0f);
    }

    bool BuyFromShop() {
      std::vector<std::string> items;
      for (const auto& [itemId, item] : M().ShopItems) {
        if (C().IsForSale(itemId)) items.push_back(itemId);
      }
      if (items.empty() || Blocks(BlockState::UNLOCKED, true).empty()) return false;
      const std::string itemId = Pick(items);
      run.TapObject(run.View().Parts.ShopButton->gameObject());
      run.Seconds(0.5f);
      run.TapObject(run.Shop().TabButton(ParkIds::Split(itemId)->Type)->gameObject());
      const int before = M().BuildingItemIdsBought.ContainsKey(itemId) ? M().BuildingItemIdsBought[itemId] : 0;
      run.TapObject(run.Shop().CardButton(itemId)->gameObject());
      run.TapObject(run.Shop().Parts.Close->gameObject());
      WaitConstruction();
      EXPECT_EQ(M().BuildingItemIdsBought[itemId], before + 1) << itemId;
      return true;
    }
    bool BuyWithShortcut(bool expectFull) {
      std::vector<int> types;
      for (const auto& row : M().Tables.TypeUnlocks) {
        if (C().ShopLevel(row.Type) > 0) types.push_back(row.Type);
      }
      if (types.empty()) return false;
      const bool full = Blocks(BlockState::UNLOCKED, true).empty();
      if (full != expectFull) return false;
      const int type = Pick(types);
      run.TapObject(run.Shop().Parts.Shortcuts[type - 1].Button->gameObject());
      if (expectFull) {
        EXPECT_TRUE(run.View().IsParkFullShowing());
      }
      WaitConstruction();
      return true;
    }
    bool Merge() {
      std::map<std::string, std::vector<std::string>> byItem;
      for (const auto& id : Movable()) byItem[M().AllBuildings[id]].push_back(id);
      std::vector<std::vector<std::string>> pairs;
      for (const auto& [itemId, ids] : byItem) {
        if (ids.size() >= 2 && M().AllBuildingsData.GetData(*ParkIds::NextLevel(itemId))) pairs.push_back(ids);
      }
      if (pairs.empty()) return false;
      const auto& ids = Pick(pairs);
      const std::string target = M().BlockOf(ids[1]);
      const std::string next = *ParkIds::NextLevel(M().AllBuildings[ids[0]]);
      run.Drag(run.BuildingPoint(ids[0]), run.BlockPoint(target));
      EXPECT_EQ(M().AllBuildings[M().ParkBuildings[target]], next);
      run.Seconds(0.4f);
      return true;
    }
    bool Move() {
      const auto free = Blocks(BlockState::UNLOCKED, true);
      const auto movable = Movable();
      if (free.empty() || movable.empty()) return false;
      const std::string id = Pick(movable), to = Pick(free);
      run.Drag(run.BuildingPoint(id), run.BlockPoint(to));
      EXPECT_EQ(M().BlockOf(id), to);
      return true;
    }
    bool Sell(bool confirm) {
      const auto movable = Movable();
      if (movable.empty()) return false;
      const std::string id = Pick(movable), home = M().BlockOf(id);
      run.Drag(run.BuildingPoint(id), run.ScreenOf(*run.View().Parts.DeleteArea));
      EXPECT_TRUE(run.View().IsDeleteConfirmOpen());
      Button* button = confirm ? run.View().Parts.DeleteConfirm : run.View().Parts.DeleteCancel;
      run.TapObject(button->gameObject());
      run.Seconds(0.3f);
      EXPECT_EQ(M().AllBuildings.ContainsKey(id), !confirm);
      if (!confirm) {
        EXPECT_EQ(M().BlockOf(id), home);
      }
      return true;
    }
    bool TapPlaceholder() {
      for (const auto& [internalId, itemId] : M().AllBuildings) {
        const std::string block = M().BlockOf(internalId);
        if (ParkIds::Split(itemId)->Level == 0 && M().ParkBlockStates[block] == BlockState::UNLOCKED_OCCUPIED) {
          const std::string id = internalId;
          run.Tap(run.BuildingPoint(id));
          EXPECT_EQ(ParkIds::Split(M().AllBuildings[id])->Level, 1);
          run.Seconds(0.4f);
          return true;
        }
      }
      return false;
    }
    bool DropOnLocked() {
      const auto locked = Blocks(BlockState::LOCKED, false);
      const auto movable = Movable();
      if (locked.empty() || movable.empty()) return false;
      const std::string id = Pick(movable), home = M().BlockOf(id);
      run.Drag(run.BuildingPoint(id), run.BlockPoint(Pick(locked)));
      EXPECT_EQ(M().BlockOf(id), home);
      run.Seconds(0.2f);
      return true;
    }
    bool MergeUnequal() {
      const auto movable = Movable();
      for (const auto& a : movable) {
        for (const auto& b : movable) {
          if (M().AllBuildings[a] == M().AllBuildings[b]) continue;
          const std::string home = M().BlockOf(a), item = M().AllBuildings[b];
          run.Drag(run.BuildingPoint(a), run.BuildingPoint(b));
          EXPECT_EQ(M().BlockOf(a), home);
          EXPECT_EQ(M().AllBuildings[b], item);
          run.Seconds(0.2f);
          return true;
        }
      }
      return false;
    }

    void Act() {
      const int roll = std::uniform_int_distribution<int>(0, 99)(random);
      bool done = false;
      if (roll < 25)
        done = BuyFromShop();
      else if (roll < 40)
        done = BuyWithShortcut(false);
      else if (roll < 65)
        done = Merge();
      else if (roll < 75)
        done = Move();
      else if (roll < 82)
        done = Sell(roll < 80);
      else if (roll < 85)
        done = TapPlaceholder();
      if (done) {
        ++valid;
        return;
      }
      if (roll < 90)
        done = DropOnLocked();
      else if (roll < 95)
        done = MergeUnequal();
      else
        done = BuyWithShortcut(true);
      if (done) ++invalid;
    }
  };

  // A level-up as a player meets it in the park: the level-up panel is closed (the new land then shows
  // its unlock), then the level's rewards are collected from the slot screen's award panel and the
  // player comes back to the park.
  void TakeLevelUps(ParkRun& run) {
    const int level = run.Model().Level();
    if (level == levelSeen) return;
    test_support::CommonLayerPlayer player = run.CommonLayer();
    EXPECT_TRUE(run.Until([&] {
      player.ClosePanels();
      return run.View().BlocksWaitingToUnlock() == 0 && !run.View().IsUnlockingLand();
    })) << run.View().BlocksWaitingToUnlock()
        << " blocks still wait to open at level " << level;
    ASSERT_TRUE(player.SwitchToTheSlotScreen());
    EXPECT_TRUE(player.CollectSlotAwards());
    ASSERT_TRUE(player.SwitchToThePark());
    player.ClosePanels();
    levelSeen = level;
  }
  int levelSeen = 1;

  void ExpectAgreement(ParkRun& run) {
    ASSERT_TRUE(run.SyncWithBackend());
    TakeLevelUps(run);
    std::map<std::string, int> backend;
    for (const auto& item : run.BackendInventory()) ++backend[item];
    EXPECT_EQ(run.OwnedCounts(), backend);
    EXPECT_EQ(run.Model().PlayerCoins->Value(), run.BackendCoins());
    // The save holds what is on screen.
    const auto& saved = *run.Model().SavedParkSetUp.BuildingOnBlock;
    std::map<std::string, std::string> inSave;
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (!saved[i].empty()) inSave[std::to_string(i + 1)] = saved[i];
    }
    EXPECT_EQ(inSave, run.Layout());
  }

  LogCapture engineLog;
  test_support::TempFolder dataFolder;
  const std::filesystem::path folder = dataFolder.path();
};

TEST_F(ParkFlow, RandomActionsThroughThePointerKeepClientAndBackendInStepAndSurviveKills) {
  std::mt19937 random(20261224);
  std::map<std::string, std::string> acknowledged;
  {
    ParkRun run(folder);
    ASSERT_TRUE(run.StartGame());
    Picture(run, "park_start.png");
    run.GiveCoins(3000000);
    Player player{run, random};
    ASSERT_TRUE(player.TapPlaceholder());  // type 1 opens on the starting land
    for (int batch = 0; batch < 40 && player.valid < 200 && !HasFatalFailure(); ++batch) {
      for (int i = 0; i < 12; ++i) player.Act();
      ExpectAgreement(run);
    }
    EXPECT_GE(player.valid, 200);
    EXPECT_GE(player.invalid, 10);
    EXPECT_EQ(run.Errors().Type.Value(), Zorbel::Online::ErrorType::NONE);
    Picture(run, "park.png");
    // A coin advert watched from the park: the advert service's stand-in, then the backend's reward.
    GameObject& coinAds = *run.View().Parts.WatchAdButton;
    ASSERT_TRUE(coinAds.activeInHierarchy());
    const std::string before = run.Model().PlayerCoins->Value();
    run.TapObject(coinAds);
    EXPECT_TRUE(run.Until([&] { return run.Model().PlayerCoins->Value() != before; }, 30.0f));
    ExpectAgreement(run);
    EXPECT_GT(Zorbel::Base::BigInteger::Parse(run.Model().PlayerCoins->Value()),
              Zorbel::Base::BigInteger::Parse(before));
    acknowledged = run.Layout();
  }
  {
    // Killed after an acknowledged batch: the next start shows the same park.
    ParkRun run(folder);
    ASSERT_TRUE(run.StartGame());
    EXPECT_EQ(run.Layout(), acknowledged);
    EXPECT_FALSE(engineLog.Contains(LogLevel::Error, "differs from the backend"));
    // Killed with actions still queued: the first purchase goes at once, the rest wait.
    Player player{run, random};
    for (int i = 0; i < 4; ++i) player.BuyWithShortcut(false);
    player.Merge();
  }
  {
    ParkRun run(folder);
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.SyncWithBackend());
    std::map<std::string, int> backend;
    for (const auto& item : run.BackendInventory()) ++backend[item];
    EXPECT_EQ(run.OwnedCounts(), backend);
    EXPECT_EQ(run.Model().PlayerCoins->Value(), run.BackendCoins());
  }
}

// Over HTTP the actions queued at quit travel while the process ends: the quit waits for the game
// server's answers, so the next start finds the backend holding the park as it was left.
TEST_F(ParkFlow, AQuitOverHttpWaitsForTheGameServerToHoldTheQueuedActions) {
  std::mt19937 random(5);
  std::map<std::string, int> shown;
  {
    ParkRun run(folder, ParkBackend::Http);
    ASSERT_TRUE(run.StartGame());
    run.GiveCoins(3000000);
    Player player{run, random};
    ASSERT_TRUE(player.TapPlaceholder());
    // A merge to a new level brings experience, whose presentation sends the queue at once: it goes
    // first, and the purchases after it wait in the batching window when the game quits.
    player.BuyWithShortcut(false);
    player.Merge();
    ASSERT_TRUE(run.SyncWithBackend());
    for (int i = 0; i < 4; ++i) player.BuyWithShortcut(false);
    EXPECT_GT(run.Controller().Channel().PendingCount(), 0u);
    shown = run.OwnedCounts();
    EXPECT_TRUE(run.Quit());
    EXPECT_TRUE(engineLog.Contains(LogLevel::Log, "quit: waiting up to 5.0 s for "));
    EXPECT_TRUE(engineLog.Contains(LogLevel::Log, "quit: everything queued reached the backend"));
  }
  ParkRun run(folder);
  ASSERT_TRUE(run.StartGame());
  std::map<std::string, int> backend;
  for (const auto& item : run.BackendInventory()) ++backend[item];
  EXPECT_EQ(backend, shown);
  EXPECT_EQ(run.OwnedCounts(), shown);
  EXPECT_FALSE(engineLog.Contains(LogLevel::Error, "differs from the backend"));
}

// The park in the states the player sees most: dragging (the hovered block and the merge partners
// lit), the open shop, a merge, and the park-full notice.
TEST_F(ParkFlow, DragHighlightsShopAndParkFullOnScreen) {
  std::mt19937 random(7);
  ParkRun run(folder);
  ASSERT_TRUE(run.StartGame());
  run.GiveCoins(3000000);
  Player player{run, random};
  ASSERT_TRUE(player.TapPlaceholder());
  for (int i = 0; i < 90; ++i) player.Act();
  ASSERT_TRUE(run.SyncWithBackend());
  TakeLevelUps(run);
  while (player.BuyWithShortcut(false)) {
  }
  // Two equal buildings: one is dragged towards a free block, the other's block lights for a merge.
  std::map<std::string, std::vector<std::string>> byItem;
  for (const auto& id : player.Movable()) byItem[run.Model().AllBuildings[id]].push_back(id);
  std::vector<std::string> pair;
  for (const auto& [itemId, ids] : byItem) {
    if (ids.size() >= 2 && run.Model().AllBuildingsData.GetData(*ParkIds::NextLevel(itemId))) pair = ids;
  }
  ASSERT_EQ(pair.size() >= 2, true);
  const std::string partnerBlock = run.Model().BlockOf(pair[1]);
  const Vector2 from = run.BuildingPoint(pair[0]), to = run.BlockPoint(partnerBlock);
  run.Press(1, from);
  for (int i = 1; i <= 6; ++i)
    run.Move(1, {from.x + (to.x - from.x) * i / 10.0f, from.y + (to.y - from.y) * i / 10.0f + 30});
  run.Frames(2);
  EXPECT_TRUE(run.View().BlockOf(partnerBlock)->IsMergeable);
  EXPECT_TRUE(run.View().Parts.DeleteArea->activeSelf());
  Picture(run, "park_drag.png");
  // A second finger on the partner changes nothing while the first building is dragged.
  run.Drag(run.BuildingPoint(pair[1]), run.BlockPoint(run.Model().BlockOf(pair[0])), 2);
  EXPECT_EQ(run.Model().BlockOf(pair[1]), partnerBlock);
  for (int i = 7; i <= 10; ++i)
    run.Move(1, {from.x + (to.x - from.x) * i / 10.0f, from.y + (to.y - from.y) * i / 10.0f});
  run.Frames(1);
  run.Release(1, to);
  run.Seconds(0.35f);
  EXPECT_FALSE(run.View().BlockOf(partnerBlock)->IsMergeable);
  EXPECT_FALSE(run.Model().AllBuildings.ContainsKey(pair[0]));
  Picture(run, "park_merge.png");
  run.Seconds(1.5f);

  run.TapObject(run.View().Parts.ShopButton->gameObject());
  EXPECT_EQ(run.Shop().TabAppearTimes(), (std::vector<float>{0.0f, 0.1f, 0.2f, 0.3f}));
  run.Seconds(0.6f);
  EXPECT_TRUE(run.Shop().IsOpen());
  EXPECT_EQ(run.Shop().OpenType(), 1);
  Picture(run, "shop.png");
  run.TapObject(run.Shop().Parts.Close->gameObject());
  run.Seconds(1.5f);

  while (player.BuyWithShortcut(false)) {
  }
  run.Seconds(2.5f);
  ASSERT_TRUE(player.BuyWithShortcut(true));
  run.Seconds(0.3f);
  EXPECT_TRUE(run.View().IsParkFullShowing());
  Picture(run, "park_full.png");
  ExpectAgreement(run);
}

// Screen-pixel bounds (bottom, top) of a canvas element.
std::pair<float, float> Span(GameObject& object) {
  const auto corners = object.GetComponent<RectTransform>()->GetWorldCorners();
  return {std::min(corners[0].y, corners[2].y), std::max(corners[0].y, corners[2].y)};
}

// The same park on a big phone and in a landscape window: every block lies on the screen between
// the common layer's button row and the shortcuts, where a finger can reach it.
TEST_F(ParkFlow, EveryBlockShowsBetweenTheButtonsAndTheShortcutsOnTallAndWideScreens) {
  std::mt19937 random(11);
  const std::pair<int, int> sizes[] = {{540, 960}, {1080, 1920}, {720, 1600}, {1920, 1080}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ParkRun run(folder, ParkBackend::Embedded, width, height);
    ASSERT_TRUE(run.StartGame());
    if (width == 540) {
      run.GiveCoins(200000);
      Player player{run, random};
      ASSERT_TRUE(player.TapPlaceholder());
      for (int i = 0; i < 6; ++i) player.BuyWithShortcut(false);
      player.WaitConstruction();
      ASSERT_TRUE(run.SyncWithBackend());
    }
    GameObject* buttons = run.engine->scene().Find("SwitchButton");
    ASSERT_NE(buttons, nullptr);
    const float below = Span(*buttons).first;
    const float above = Span(run.Shop().Parts.Shortcuts.front().Button->gameObject()).second;
    for (const auto& row : run.Model().Tables.Blocks) {
      const Vector2 at = run.BlockPoint(row.BlockId);
      EXPECT_GT(at.x, 0.0f) << row.BlockId;
      EXPECT_LT(at.x, static_cast<float>(width)) << row.BlockId;
      EXPECT_LT(at.y, below) << row.BlockId;
      EXPECT_GT(at.y, above) << row.BlockId;
    }
    if (width != 540) Picture(run, ("park_" + std::to_string(width) + "x" + std::to_string(height) + ".png").c_str());
  }
}

// The new-building panel and a locked type's tooltip lie whole on the screen in portrait, in a tall
// portrait and in landscape (pictures: park_new_building*.png, park_tooltip*.png).
TEST_F(ParkFlow, NewBuildingPanelAndTooltipFitTheScreenAtEverySize) {
  const struct {
    int width, height;
    const char* suffix;
  } sizes[] = {{540, 960, ""}, {1080, 1920, "_1080x1920"}, {1920, 1080, "_1920x1080"}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.suffix);
    test_support::TempFolder runFolder;
    ParkRun run(runFolder.path(), ParkBackend::Embedded, size.width, size.height);
    ASSERT_TRUE(run.StartGame());
    run.GiveCoins(10000);
    std::mt19937 random(11);
    Player player{run, random};
    ASSERT_TRUE(player.TapPlaceholder());
    ASSERT_TRUE(player.BuyWithShortcut(false));
    run.CommonLayer().ClosePanels();
    ASSERT_TRUE(player.Merge());
    const auto onScreen = [&](GameObject& object) {
      const auto corners = object.GetComponent<RectTransform>()->GetWorldCorners();
      return corners[0].x >= 0 && corners[0].y >= 0 && corners[2].x <= run.engine->screen().width() &&
             corners[2].y <= run.engine->screen().height();
    };
    const UIUnlockPanel& panel = *run.View().Parts.NewUnlockPanel;
    ASSERT_TRUE(panel.IsShowing());
    EXPECT_TRUE(onScreen(*panel._panel));
    Picture(run, (std::string("park_new_building") + size.suffix + ".png").c_str());
    run.Seconds(3.0f);
    run.TapObject(run.Shop().Parts.Shortcuts[2].Button->gameObject());
    run.Seconds(0.3f);
    UIUnlockTooltip& tooltip = *run.Shop().Parts.Shortcuts[2].Tooltip;
    ASSERT_TRUE(tooltip.IsOpen());
    EXPECT_TRUE(onScreen(*tooltip._toolTip));
    Picture(run, (std::string("park_tooltip") + size.suffix + ".png").c_str());
  }
}

// The park's objects get no updates while the slot screen is shown; its batching window still runs:
// purchases made just before the switch reach the backend without a return to the park.
TEST_F(ParkFlow, ActionsQueuedJustBeforeASwitchReachTheBackendWhileTheSlotScreenIsShown) {
  std::mt19937 random(5);
  ParkRun run(folder);
  ASSERT_TRUE(run.StartGame());
  run.GiveCoins(3000000);
  Player player{run, random};
  ASSERT_TRUE(player.TapPlaceholder());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(player.BuyWithShortcut(false));
  run.TapObject(*run.engine->scene().Find("Canvas/Screen/CommonUI/SwitchButton"));
  CommonV* common = run.engine->scene().FindObjectOfType<CommonV>(true);
  ASSERT_TRUE(run.Until([&] { return common->ShownView() == MainView::SLOTMACHINE && !common->IsSwitching(); }, 5.0f));
  // The first action after a quiet spell goes alone, the rest one batching window later each.
  EXPECT_TRUE(run.Until([&] { return run.Controller().Channel().IsIdle(); }, 30.0f));
  std::map<std::string, int> backend;
  for (const auto& item : run.BackendInventory()) ++backend[item];
  EXPECT_EQ(run.OwnedCounts(), backend);
  EXPECT_EQ(run.Model().PlayerCoins->Value(), run.BackendCoins());
}

}  // namespace
}  // namespace park_test
