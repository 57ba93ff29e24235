#pragma once
// The park on screen. Lays out the blocks (numbered from the top-left block row by row; block objects
// beyond columns x rows are hidden), makes one building object per AllBuildings entry and moves it when
// ParkBuildings says so, passes the buildings' drag, drop, delete and tap reports to the controller,
// shows the delete confirmation (with its cancel), the park-full text, notices (top level, too few
// coins), the new-building panel (NewBuildingUnlock tells analytics), the coin balance, builds queued purchases behind
// a construction effect when the shop closes, and stages the unlocking of new land once the level-up panel closes. The
// shop is ParkShopView.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "foundation/zb_event.h"
#include "foundation/on_notify.h"
#include "park/park_shop_view.h"
#include "platform/frame_routine.h"

namespace Zorbel::Platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Zorbel::Platform
class Block;
class Building;
class UIUnlockPanel;
class ThemeParkC;
class ThemeParkM;

struct ParkViewParts {
  Zorbel::Platform::GameObject* World = nullptr;  // the park's world root (blocks are its children)
  std::vector<Block*> Blocks;
  Zorbel::Platform::GameObject* DeleteArea = nullptr;  // world object with a collider tagged "Delete"
  Zorbel::Platform::GameObject* MergeUI = nullptr;     // the park's UI group
  Zorbel::Platform::Text* CoinText = nullptr;
  Zorbel::Platform::Button* ShopButton = nullptr;
  Zorbel::Platform::GameObject* ParkFull = nullptr;  // the park-full notice
  Zorbel::Platform::Text* NoticeText = nullptr;
  Zorbel::Platform::GameObject* DeletePanel = nullptr;
  Zorbel::Platform::Text* DeletePrice = nullptr;
  Zorbel::Platform::Image* DeleteIcon = nullptr;
  Zorbel::Platform::Button* DeleteConfirm = nullptr;
  Zorbel::Platform::Button* DeleteCancel = nullptr;
  UIUnlockPanel* NewUnlockPanel = nullptr;
  // The coin-advert button (the press itself is the common layer's advert flow).
  Zorbel::Platform::GameObject* WatchAdButton = nullptr;
  // Shown in its place below its level, with the level.
  Zorbel::Platform::GameObject* WatchAdLocked = nullptr;
  Zorbel::Platform::Text* WatchAdLockedLevel = nullptr;
};

class ThemeParkV : public Zorbel::MVC::BaseView {
 public:
  ParkViewParts Parts;
  ParkShopView* Shop = nullptr;
  // The player's language text of a key (the key itself when unset).
  std::function<std::string(const std::string& key)> TextOf;
  float _delayBlocksUnlock = 0.3f;
  float _delayTransitToGate = 1.5f;
  // Every queued block has shown its unlock (after the level-up panel closed).
  Zorbel::Base::HookEvent<> _hookBlocksFinishedUnlocked;
  // A building type reached a new level above 1 (the new-building panel shows).
  Zorbel::Base::HookEvent<> _hookNewBuildingUnlock;
  // The new item id, the building experience it gave and the player's experience, as text.
  static Zorbel::Base::ZbEvent<std::string, std::string, std::string> NewBuildingUnlock;
  float ParkFullShowTime = 2.0f;
  float NoticeShowTime = 1.6f;

  void UIShopButtonPress();
  void UIDeleteConfirm();
  void UIDeleteCancel();
  // The level-up panel closed: the land that opened with the new level shows its unlock, block by block.
  void UILevelUpClosed();
  // The coin-advert button shows from UnlockCoinAdsPlayerLevel on, and pulses while the coins are at
  // most HitCoinAdsAmount.
  void TryEnableAdButton();
  void TryHintAdButton();
  std::size_t BlocksWaitingToUnlock() const { return _blocksToUnlock.size(); }
  bool IsUnlockingLand() const { return _unlocking; }
  // The building object showing that internal id, or nullptr.
  Building* BuildingOf(const std::string& internalId) const;
  Block* BlockOf(const std::string& blockId) const;
  bool IsConstructing() const { return _constructing; }
  bool IsDeleteConfirmOpen() const;
  bool IsParkFullShowing() const { return _parkFullShowing; }

 protected:
  void InitView() override;
  void OnDestroy() override;

 private:
  void LayOutBlocks();
  void OnBuildingAdded(const std::string& internalId, const std::string& itemId);
  void OnParkBuildingChanged(const std::string& blockId, const std::string& internalId);
  void PlaceOnBlock(Building& building, const std::string& blockId);
  void OnDragStart(Zorbel::Platform::GameObject* object);
  void OnDragStop(Zorbel::Platform::GameObject* object);
  void OnDeleteAsked(Zorbel::Platform::GameObject* object);
  void OnDragState(const bool& dragging);
  void OnInputLocked(const bool& locked);
  void OnTypeLevel(const int32_t& type, const int32_t& level);
  void ShowNewBuilding(int32_t type, int32_t level);
  void RefreshCoins();
  void StartConstruction();
  void ShowNotice(const std::string& text);
  std::string Text(const std::string& key) const;
  Zorbel::Platform::FrameRoutine Construct();
  Zorbel::Platform::FrameRoutine UnlockBlocks();
  Zorbel::Platform::FrameRoutine Burst(Zorbel::Platform::GameObject& building);
  Zorbel::Platform::FrameRoutine ShowParkFull();
  Zorbel::Platform::FrameRoutine FadeNotice();

  ThemeParkM* _model = nullptr;
  ThemeParkC* _controller = nullptr;
  std::map<std::string, Building*> _allBuildingsDict;
  std::map<std::string, Block*> _allBlocksDict;
  std::string _buildingToDelete;
  std::deque<Block*> _blocksToUnlock;
  bool _unlocking = false;
  bool _constructing = false;
  bool _parkFullShowing = false;
  Zorbel::Platform::RoutineHandle _noticeRoutine;
  std::vector<std::pair<std::string, Zorbel::Data::OnNotify<std::string>>> _blockListeners;
  Zorbel::Data::OnNotify<std::string, std::string> _addListener;
  Zorbel::Data::OnNotify<bool> _dragListener;
  Zorbel::Data::OnNotify<bool> _lockListener;
  Zorbel::Data::OnNotify<std::string> _coinListener;
  Zorbel::Data::OnNotify<int32_t> _levelListener;
};
