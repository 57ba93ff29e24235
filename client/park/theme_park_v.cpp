/*
 * Shows the park on screen and passes the player's gestures on. A drag, drop, tap or sale goes to
 * ThemeParkC, which answers whether it was taken; changes in ThemeParkM come back through the
 * listeners joined in InitView, which create building objects, put them on blocks and refresh the
 * coins and the shop. Two maps keyed by id tie model entries to their objects. InitView has to run
 * first, because it finds the model and controller that the other methods use. Construction, block
 * opening and notices run as coroutines, each with a flag or a stored handle that keeps two runs
 * from overlapping.
 */
#include "park/theme_park_v.h"

#include "data/placeholder_text.h"
#include "park/attention_pulse.h"
#include "park/block.h"
#include "park/building.h"
#include "park/park_ids.h"
#include "park/park_sounds.h"
#include "park/park_unlock_panel.h"
#include "park/theme_park.h"
#include "park/theme_park_c.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/weak_ref.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/sprite_renderer.h"

using namespace Zorbel::Platform;

// Carries three strings: the item id, the experience its table row gives, and the player's
// experience total at the moment of the call.
Zorbel::Base::ZbEvent<std::string, std::string, std::string> ThemeParkV::NewBuildingUnlock;

namespace {

// The dragged building is drawn over the rest. Around a resting building at 10, a construction
// site is drawn at 11 and a merge burst at 9.
constexpr int DRAGGED_ORDER = 100;
constexpr int BUILDING_ORDER = 10;

const Sprite* BuildingSprite(const Component& from, const std::string& itemId) {
  return from.engine().assets().sprites().Find("building_" + itemId);
}

}  // namespace

void ThemeParkV::InitView() {
  BaseView::InitView();
  auto* park = DomainAs<ThemePark>();
  _model = park ? park->Model() : nullptr;
  _controller = park ? dynamic_cast<ThemeParkC*>(park->Controller) : nullptr;
  if (_model == nullptr || _controller == nullptr) throw Zorbel::Base::ZbException("the park view has no park");
  // The blocks come before any building, since PlaceOnBlock looks its target up in the map filled
  // here and does nothing when the block is not found.
  LayOutBlocks();
  _addListener = Zorbel::Data::OnNotify<std::string, std::string>(this, &ThemeParkV::OnBuildingAdded);
  _model->AllBuildings.RegisterOnAdd(_addListener);
  // Buildings that were in the model before the listener joined get their objects here, by the
  // same path as later ones.
  for (const auto& [internalId, itemId] : _model->AllBuildings) OnBuildingAdded(internalId, itemId);
  _dragListener = Zorbel::Data::OnNotify<bool>(this, &ThemeParkV::OnDragState);
  _model->IsDraggingBuilding.RegisterOnChange(_dragListener);
  _lockListener = Zorbel::Data::OnNotify<bool>(this, &ThemeParkV::OnInputLocked);
  _model->ParkInputLocked.RegisterOnChange(_lockListener);
  _coinListener = Zorbel::Data::OnNotify<std::string>::FromCallable([this](const std::string&) {
    RefreshCoins();
    TryHintAdButton();
  });
  _model->PlayerCoins->RegisterOnChange(_coinListener);
  _levelListener = Zorbel::Data::OnNotify<int32_t>::FromCallable([this](const int32_t&) { TryEnableAdButton(); });
  _model->PlayerLevel->RegisterOnChange(_levelListener);
  _model->TypeUnlockLevel.RegisterOnAdd(Zorbel::Data::OnNotify<int32_t, int32_t>(this, &ThemeParkV::OnTypeLevel));
  // The lambda holds only the view pointer, so each listener below can keep its own copy after
  // InitView returns. Shop is tested at call time.
  const auto refreshShop = [this] {
    if (Shop) Shop->Refresh();
  };
  _model->ShopItems.RegisterOnAdd(Zorbel::Data::OnNotify<std::string, ShopItem>::FromCallable(
      [refreshShop](const std::string&, const ShopItem&) { refreshShop(); }));
  _model->ShopDataReady.RegisterOnChange(
      Zorbel::Data::OnNotify<bool>::FromCallable([refreshShop](const bool&) { refreshShop(); }));
  _model->BuildingItemIdsBought.RegisterOnAdd(Zorbel::Data::OnNotify<std::string, int32_t>::FromCallable(
      [refreshShop](const std::string&, const int32_t&) { refreshShop(); }));
  _controller->_hookParkFull.AddListener([this] { StartCoroutine(ShowParkFull()); });
  _controller->_hookInvalidMerge.AddListener([this](std::string) { ShowNotice(Text("park_invalid_merge")); });
  _controller->_hookInsufficientCoins.AddListener([this] { ShowNotice(Text("park_not_enough_coins")); });
  if (Parts.ShopButton) Parts.ShopButton->onClick.AddListener([this] { UIShopButtonPress(); });
  if (Parts.DeleteConfirm) Parts.DeleteConfirm->onClick.AddListener([this] { UIDeleteConfirm(); });
  if (Parts.DeleteCancel) Parts.DeleteCancel->onClick.AddListener([this] { UIDeleteCancel(); });
  if (Parts.DeletePanel) Parts.DeletePanel->SetActive(false);
  if (Parts.DeleteArea) Parts.DeleteArea->SetActive(false);
  if (Parts.ParkFull) Parts.ParkFull->SetActive(false);
  if (Parts.NoticeText) Parts.NoticeText->gameObject().SetActive(false);
  if (Shop) {
    // Closing the shop starts building what was bought in it. OnBuild leads to the same method,
    // and the flag there keeps the two from starting construction twice.
    Shop->OnClosed = [this] {
      if (!_model->CreateBuildingsQueue.empty()) StartConstruction();
    };
    Shop->OnBuild = [this] { StartConstruction(); };
    Shop->TextOf = [this](const std::string& key, const std::string& value) {
      return Zorbel::Localisation::ReplacePlaceholders(Text(key), {value});
    };
    // The callbacks are set before Init, so the shop has its texts and handlers from the start.
    Shop->Init(*_model, *_controller);
  }
  RefreshCoins();
  TryEnableAdButton();
}

std::string ThemeParkV::Text(const std::string& key) const { return TextOf ? TextOf(key) : key; }

void ThemeParkV::OnDestroy() {
  // Without a model InitView joined no listeners, so there is nothing to take back.
  if (_model == nullptr) return;
  _model->AllBuildings.UnRegisterOnAdd(_addListener);
  _model->IsDraggingBuilding.UnRegisterOnChange(_dragListener);
  _model->ParkInputLocked.UnRegisterOnChange(_lockListener);
  _model->PlayerCoins->UnregisterOnChange(_coinListener);
  _model->PlayerLevel->UnregisterOnChange(_levelListener);
  for (auto& [blockId, listener] : _blockListeners) _model->ParkBuildings.UnRegisterOnChange(blockId, listener);
}

// Places blocks row by row from FirstTilePos, x growing with the column and y falling with the
// row. Ids count from 1 in the same order. With the model's default grid, i = 5 is row 1, column
// 1: x = -3.3 + 2.2 = -1.1, y = 4.0 - 1.6 = 2.4, and the id is "6".
void ThemeParkV::LayOutBlocks() {
  const int columns = static_cast<int>(_model->ParkDimensions.x), rows = static_cast<int>(_model->ParkDimensions.y);
  int i = 0;
  for (int j = 0; j < rows; ++j) {
    for (int k = 0; k < columns; ++k, ++i) {
      // Grid cells beyond the scene's blocks or the block table are skipped, while i goes on
      // counting cells.
      if (i >= static_cast<int>(Parts.Blocks.size()) || i >= _model->BlockCount()) continue;
      Block& block = *Parts.Blocks[i];
      block.InitView(_model);
      block.transform().SetLocalPosition({_model->FirstTilePos.x + _model->TileSpacing.x * static_cast<float>(k),
                                          _model->FirstTilePos.y - _model->TileSpacing.y * static_cast<float>(j),
                                          _model->FirstTilePos.z});
      block.InitBlock(std::to_string(i + 1));
      _allBlocksDict[block.Id()] = &block;
      // An unlocked block is only queued here; UnlockBlocks opens it once the level-up screen has
      // closed.
      block._hookBlockUnlocked.AddListener([this, &block](GameObject*) { _blocksToUnlock.push_back(&block); });
      // The id is captured by value, as each listener has to report its own block after the loop
      // has moved on.
      auto listener = Zorbel::Data::OnNotify<std::string>::FromCallable(
          [this, id = block.Id()](const std::string& internalId) { OnParkBuildingChanged(id, internalId); });
      _model->ParkBuildings.RegisterOnChange(block.Id(), listener);
      _blockListeners.emplace_back(block.Id(), listener);
    }
  }
  // Scene blocks with no grid cell or no table row are switched off. With a 4 by 6 grid, 20 table
  // rows and 24 scene blocks, i ends at 24, the start is 20, and the last four are hidden.
  for (std::size_t extra = static_cast<std::size_t>(std::max(0, std::min(i, _model->BlockCount())));
       extra < Parts.Blocks.size(); ++extra) {
    Parts.Blocks[extra]->gameObject().SetActive(false);
  }
}

Building* ThemeParkV::BuildingOf(const std::string& internalId) const {
  const auto found = _allBuildingsDict.find(internalId);
  return found == _allBuildingsDict.end() ? nullptr : found->second;
}

Block* ThemeParkV::BlockOf(const std::string& blockId) const {
  const auto found = _allBlocksDict.find(blockId);
  return found == _allBlocksDict.end() ? nullptr : found->second;
}

// Builds the scene object for one model building: renderer, trigger collider, then the Building
// component with its hooks. The object is entered in the map before it is placed, so a later
// change of its block can find it.
void ThemeParkV::OnBuildingAdded(const std::string& internalId, const std::string& itemId) {
  GameObject& object = scene().CreateGameObject("Building " + itemId, Parts.World);
  auto& renderer = object.AddComponent<SpriteRenderer>();
  renderer.sortingOrder = BUILDING_ORDER;
  auto& collider = object.AddComponent<BoxCollider2D>();
  collider.size = {1.1f, 1.1f};
  collider.isTrigger = true;
  auto& building = object.AddComponent<Building>();
  building.VisualOf = [this](const std::string& id) { return BuildingSprite(*this, id); };
  building.InitView(_model);
  building.InitBuilding(internalId, itemId);
  building.HookBuildingDragStart.AddListener([this](GameObject* o) { OnDragStart(o); });
  building.HookBuildingDragStop.AddListener([this](GameObject* o) { OnDragStop(o); });
  building.HookBuildingDelete.AddListener([this](GameObject* o) { OnDeleteAsked(o); });
  building.HookPlaceholderTapped.AddListener([this, internalId](GameObject*) {
    if (_controller->TapPlaceholder(internalId)) ParkSounds::Play(ParkSounds::UPGRADE);
  });
  // The burst becomes a child of this building, so it follows the building and goes when the
  // building does.
  building._hookBuildingOnCombineAppear.AddListener([this, &building] {
    ParkSounds::Play(ParkSounds::UPGRADE);
    StartCoroutine(Burst(building.gameObject()));
  });
  building._hookBuildingOnDroppedInvalid.AddListener([](GameObject*) { ParkSounds::Play(ParkSounds::REFUSED); });
  _allBuildingsDict[internalId] = &building;
  // An empty item id means the building is gone. Its entry is dropped so that BuildingOf gives
  // null instead of an old pointer.
  _model->AllBuildings.RegisterOnChange(
      internalId, Zorbel::Data::OnNotify<std::string>::FromCallable([this, internalId](const std::string& now) {
        if (now.empty()) _allBuildingsDict.erase(internalId);
      }));
  // The block may have been recorded before or after the building was added. If before, it is
  // placed here; if after, OnParkBuildingChanged places it.
  const std::string block = _model->BlockOf(internalId);
  if (!block.empty()) PlaceOnBlock(building, block);
}

void ThemeParkV::OnParkBuildingChanged(const std::string& blockId, const std::string& internalId) {
  // A block becoming empty needs no work here: PlaceOnBlock clears the old block when the building
  // arrives at its new one.
  if (internalId.empty()) return;
  if (Building* building = BuildingOf(internalId)) PlaceOnBlock(*building, blockId);
}

void ThemeParkV::PlaceOnBlock(Building& building, const std::string& blockId) {
  Block* block = BlockOf(blockId);
  if (block == nullptr) return;
  Block* previous = building.HomeBlock();
  // The old block is cleared only if it still holds this building. By now another building may
  // have been put there, and clearing it would lose that one.
  if (previous && previous != block && previous->GetBuilding() == &building) previous->ClearBuilding();
  // The flag is true only for a building that had no home block, which tells a first placement
  // from a move.
  block->PlaceBuilding(building, previous == nullptr);
}

// --- drags and deletion ---

void ThemeParkV::OnDragStart(GameObject* object) {
  auto* building = object ? object->GetComponent<Building>() : nullptr;
  // The controller may refuse the drag, for instance while input is locked. Nothing is raised or
  // shown until it has accepted.
  if (building == nullptr || !_controller->BuildingStartDrag(building->InternalId(), object)) return;
  object->GetComponent<SpriteRenderer>()->sortingOrder = DRAGGED_ORDER;
  if (Parts.DeleteArea) Parts.DeleteArea->SetActive(true);
  ParkSounds::Play(ParkSounds::PICK_UP);
}

void ThemeParkV::OnDragStop(GameObject* object) {
  auto* building = object ? object->GetComponent<Building>() : nullptr;
  if (building == nullptr) return;
  // With no block under the building an empty id is sent, which the controller takes as a drop
  // outside the blocks.
  Block* target = building->TouchingBlock();
  if (_controller->CheckValidDropOn(building->InternalId(), target ? target->Id() : "")) {
    ParkSounds::Play(ParkSounds::DROP);
  }
}

// Opens the confirmation panel for a building dropped for deletion. The drag stays open in the
// controller until the player answers: confirming sells the dragged building, cancelling reports a
// drop on no block.
void ThemeParkV::OnDeleteAsked(GameObject* object) {
  auto* building = object ? object->GetComponent<Building>() : nullptr;
  if (building == nullptr || Parts.DeletePanel == nullptr || !_model->ShopItems.ContainsKey(building->ItemId())) {
    // With no panel or no shop entry there is no question to ask, so the drag is ended at once as
    // a drop on no block.
    if (building) _controller->CheckValidDropOn(building->InternalId(), "");
    return;
  }
  _buildingToDelete = building->InternalId();
  if (Parts.DeletePrice) {
    // This is the shop entry's own price, not the controller's PriceOf, because a sale is refunded
    // at the base price and PriceOf gives that of the next purchase.
    Parts.DeletePrice->SetText(
        "+ " + Zorbel::Base::BigInteger(_model->ShopItems[building->ItemId()].Price()).ToGroupedString());
  }
  if (Parts.DeleteIcon) Parts.DeleteIcon->sprite = BuildingSprite(*this, building->ItemId());
  Parts.DeletePanel->SetActive(true);
}

bool ThemeParkV::IsDeleteConfirmOpen() const { return Parts.DeletePanel && Parts.DeletePanel->activeSelf(); }

void ThemeParkV::UIDeleteConfirm() {
  // The id is taken and emptied in one step, so a second press finds nothing to sell.
  const std::string internalId = std::exchange(_buildingToDelete, "");
  if (Parts.DeletePanel) Parts.DeletePanel->SetActive(false);
  if (!internalId.empty() && _controller->DeleteBuilding(internalId)) ParkSounds::Play(ParkSounds::DELETE);
}

void ThemeParkV::UIDeleteCancel() {
  const std::string internalId = std::exchange(_buildingToDelete, "");
  if (Parts.DeletePanel) Parts.DeletePanel->SetActive(false);
  if (!internalId.empty()) _controller->CheckValidDropOn(internalId, "");
}

void ThemeParkV::OnDragState(const bool& dragging) {
  // Only the end of a drag matters here. However it ended, the delete area is hidden and the draw
  // order of every building is reset, so the dragged one needs no tracking.
  if (dragging) return;
  if (Parts.DeleteArea) Parts.DeleteArea->SetActive(false);
  for (auto& [id, building] : _allBuildingsDict) {
    building->gameObject().GetComponent<SpriteRenderer>()->sortingOrder = BUILDING_ORDER;
  }
}

// A rebuild from the backend discards a pending deletion and closes what would act on the old park.
void ThemeParkV::OnInputLocked(const bool& locked) {
  if (!locked) return;
  // Confirm and cancel act only on a non-empty id, so clearing it makes a late press harmless to
  // the rebuilt park.
  _buildingToDelete.clear();
  if (Parts.DeletePanel) Parts.DeletePanel->SetActive(false);
}

// Called when a type first appears in the table; it then joins a listener for that type's later
// levels. While input is locked neither the sound nor the panel comes up, so a rebuild that
// refills the table does not announce old progress.
void ThemeParkV::OnTypeLevel(const int32_t& type, const int32_t&) {
  _model->TypeUnlockLevel.RegisterOnChange(
      type, Zorbel::Data::OnNotify<int32_t>::FromCallable([this, type](const int32_t& level) {
        if (Shop) Shop->Refresh();
        // Level 1 has no earlier level to show beside it, so the panel starts with level 2, which
        // pictures levels 1 and 2.
        if (level > 1 && !_model->ParkInputLocked.Value()) ShowNewBuilding(type, level);
      }));
  if (Shop) Shop->Refresh();
  if (!_model->ParkInputLocked.Value()) ParkSounds::Play(ParkSounds::TYPE_UNLOCK);
}

void ThemeParkV::ShowNewBuilding(int32_t type, int32_t level) {
  const std::string itemId = ParkIds::ItemId(type, level);
  const int xp = _model->Tables.XpOf(itemId);
  if (UIUnlockPanel* panel = Parts.NewUnlockPanel) {
    panel->SetBuildingVisual(BuildingSprite(*this, ParkIds::ItemId(type, level - 1)), BuildingSprite(*this, itemId));
    // The item id stands in for the name while the shop has no entry for it.
    const std::string name = _model->ShopItems.ContainsKey(itemId) ? _model->ShopItems[itemId].DisplayName() : itemId;
    panel->Show(name, xp);
  }
  _hookNewBuildingUnlock.Invoke();
  NewBuildingUnlock.Invoke(itemId, std::to_string(xp), std::to_string(_model->PlayerXp->Value()));
  ParkSounds::Play(ParkSounds::NEW_LEVEL);
}

void ThemeParkV::RefreshCoins() {
  if (Parts.CoinText == nullptr) return;
  Zorbel::Base::BigInteger coins;
  Parts.CoinText->SetText(
      Zorbel::Base::BigInteger::TryParse(_model->PlayerCoins->Value(), coins) ? coins.ToGroupedString() : "0");
  if (Shop) Shop->Refresh();
}

void ThemeParkV::TryEnableAdButton() {
  if (Parts.WatchAdButton == nullptr || _model == nullptr || _model->UnlockCoinAdsPlayerLevel == nullptr) return;
  const int unlockLevel = _model->UnlockCoinAdsPlayerLevel->Value();
  // The unlock level itself counts: with 5 set, level 4 shows the locked sign and level 5 the
  // button.
  const bool shown = _model->Level() >= unlockLevel;
  Parts.WatchAdButton->SetActive(shown);
  if (Parts.WatchAdLocked) Parts.WatchAdLocked->SetActive(!shown);
  if (Parts.WatchAdLockedLevel) Parts.WatchAdLockedLevel->SetText("LV " + std::to_string(unlockLevel));
  // Comes after SetActive, because the hint pulses only on a visible button.
  TryHintAdButton();
}

void ThemeParkV::TryHintAdButton() {
  auto* pulse = Parts.WatchAdButton ? Parts.WatchAdButton->GetComponent<AttentionPulse>() : nullptr;
  if (pulse == nullptr || _model == nullptr || _model->HitCoinAdsAmount == nullptr) return;
  Zorbel::Base::BigInteger coins;
  // The limit is inclusive: with 100 set, 100 coins pulse and 101 do not. Coins that cannot be
  // read do not count as short.
  const bool shortOfCoins = Zorbel::Base::BigInteger::TryParse(_model->PlayerCoins->Value(), coins) &&
                            coins <= Zorbel::Base::BigInteger(_model->HitCoinAdsAmount->Value());
  if (shortOfCoins && Parts.WatchAdButton->activeSelf()) {
    pulse->Run();
  } else {
    pulse->Stop();
  }
}

// --- shop, construction, land, notices ---

void ThemeParkV::UIShopButtonPress() {
  if (Shop == nullptr || (Parts.MergeUI && !Parts.MergeUI->activeInHierarchy())) return;
  Shop->Toggle();
}

void ThemeParkV::StartConstruction() {
  // One construction runs at a time, and an empty queue starts none.
  if (!_constructing && !_model->CreateBuildingsQueue.empty()) StartCoroutine(Construct());
}

// Shows a site on the block of each queued purchase, waits for the build delay, then lets the
// controller build the queue. BuildQueued takes the queue as it stands after the wait, so a
// purchase added meanwhile is built too, though without a site.
FrameRoutine ThemeParkV::Construct() {
  _constructing = true;
  std::vector<GameObject*> sites;
  for (const auto& queued : _model->CreateBuildingsQueue) {
    if (Block* block = BlockOf(queued.BlockId)) {
      GameObject& site = scene().CreateGameObject("Construction", &block->gameObject());
      site.transform().SetLocalPosition(block->_buildingOffset);
      auto& renderer = site.AddComponent<SpriteRenderer>();
      renderer.sprite = engine().assets().sprites().Find("park_construction");
      renderer.sortingOrder = BUILDING_ORDER + 1;
      sites.push_back(&site);
    }
  }
  ParkSounds::Play(ParkSounds::CONSTRUCTION);
  // The wait is one second when the content sets no BuildDelay.
  co_await WaitForSeconds{_model->BuildDelay ? _model->BuildDelay->Value() : 1.0f};
  _controller->BuildQueued();
  for (GameObject* site : sites) scene().Destroy(*site);
  _constructing = false;
}

// A star behind a building that has just merged or opened, for half a second.
FrameRoutine ThemeParkV::Burst(GameObject& building) {
  GameObject& burst = scene().CreateGameObject("MergeBurst", &building);
  burst.transform().SetLocalPosition({0, 0, 0.01f});
  auto& renderer = burst.AddComponent<SpriteRenderer>();
  renderer.sprite = engine().assets().sprites().Find("park_merge_burst");
  renderer.sortingOrder = BUILDING_ORDER - 1;
  // The building can be destroyed during the effect and take the burst with it, so the object is
  // checked after each frame before it is touched.
  WeakRef<GameObject> alive(burst);
  for (float t = 0.0f; t < 0.6f; t += Time::deltaTime()) {
    if (!alive) co_return;
    // Grows from 1.1 towards 1.1 + 0.6 * 1.5 = 2.0.
    const float scale = 1.1f + t * 1.5f;
    burst.transform().SetLocalScale({scale, scale, 1});
    co_await NextFrame{};
  }
  if (alive) scene().Destroy(burst);
}

void ThemeParkV::UILevelUpClosed() {
  if (!_unlocking && !_blocksToUnlock.empty()) StartCoroutine(UnlockBlocks());
}

FrameRoutine ThemeParkV::UnlockBlocks() {
  _unlocking = true;
  // The queue is read again after each delay, so a block that joins during the loop is opened in
  // the same run.
  while (!_blocksToUnlock.empty()) {
    Block* block = _blocksToUnlock.front();
    _blocksToUnlock.pop_front();
    block->UnlockBlock();
    ParkSounds::Play(ParkSounds::BLOCK_UNLOCK);
    if (Shop) Shop->Refresh();
    co_await WaitForSeconds{_delayBlocksUnlock};
  }
  co_await WaitForSeconds{_delayTransitToGate};
  // Cleared before the hook is invoked, so a listener may start another run.
  _unlocking = false;
  _hookBlocksFinishedUnlocked.Invoke();
}

FrameRoutine ThemeParkV::ShowParkFull() {
  // A further refusal while the sign is up is ignored and does not lengthen its time.
  if (_parkFullShowing || Parts.ParkFull == nullptr) co_return;
  _parkFullShowing = true;
  Parts.ParkFull->SetActive(true);
  ParkSounds::Play(ParkSounds::REFUSED);
  co_await WaitForSeconds{ParkFullShowTime};
  Parts.ParkFull->SetActive(false);
  _parkFullShowing = false;
}

void ThemeParkV::ShowNotice(const std::string& text) {
  if (Parts.NoticeText == nullptr) return;
  Parts.NoticeText->SetText(text);
  Parts.NoticeText->gameObject().SetActive(true);
  // The previous fade is stopped first, or it would hide the new text early. With a show time of 2
  // seconds, a notice raised 1.5 seconds after another would vanish after half a second.
  StopCoroutine(_noticeRoutine);
  _noticeRoutine = StartCoroutine(FadeNotice());
}

FrameRoutine ThemeParkV::FadeNotice() {
  co_await WaitForSeconds{NoticeShowTime};
  Parts.NoticeText->gameObject().SetActive(false);
}
