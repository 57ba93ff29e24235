/*
 * Applies the park's rules: block states, drag and drop, merging, buying, selling, type unlocks
 * and rebuilding from the backend. Each player action changes the model and the saved layout at
 * once and, except for a plain move, queues a request on the channel, without waiting for the
 * answer. A purchase is first reserved in the saved layout and appears in the model when
 * BuildQueued runs. If the backend reports an error or the stored park differs, local state is
 * thrown away and rebuilt while input stays locked. InitController must run first, as it creates
 * the channel, loader and restore helper.
 */
#include "park/theme_park_c.h"

#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "park/park_ids.h"
#include "park/park_layout.h"
#include "park/park_price.h"
#include "park/theme_park.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/scheduler.h"
#include "platform/weak_ref.h"

using Zorbel::Base::BigInteger;
using Zorbel::Base::ZbLog;
using Zorbel::Online::ErrorType;

// These events are static, so listeners subscribe to the class and hear whichever controller
// raises them.
Zorbel::Base::ZbEvent<> ThemeParkC::InsufficientCoinsEvent;
Zorbel::Base::ZbEvent<std::string, BigInteger> ThemeParkC::BuySellEvent;
Zorbel::Base::ZbEvent<std::string> ThemeParkC::MergeEvent;
Zorbel::Base::ZbEvent<std::string> ThemeParkC::NewBuildingTypeUnlock;

// Stores the pointers without taking ownership. Calling it with a merge service before
// InitController keeps the default connector from being used.
void ThemeParkC::UseBackend(Zorbel::Online::IShop* shop, Zorbel::Online::IMerge* merge, Zorbel::Online::IData* data) {
  _serverShop = shop;
  _serverMerge = merge;
  _serverData = data;
}

void ThemeParkC::InitController() {
  BaseController::InitController();
  if (_model == nullptr) {
    if (auto* park = DomainAs<ThemePark>()) _model = park->Model();
  }
  // Everything below reads the model, so starting without one fails here rather than later.
  if (_model == nullptr) throw Zorbel::Base::ZbException("the park controller has no ThemeParkM");
  if (_serverMerge == nullptr) {
    auto& connector = Zorbel::Online::BackendConnector::Instance(scene());
    UseBackend(&connector, &connector, &connector);
  }
  _channel = std::make_unique<ParkRequestChannel>(*_serverMerge, *_model->ErrorTracker,
                                                  [this] { return engine().clock().time(); });
  // The channel's batching window runs whichever screen is shown (the park's objects are hidden on the
  // slot screen and get no updates): actions queued just before a switch still reach the backend.
  engine().scheduler().AddPerFrameItem(Zorbel::Platform::FramePhase::Update,
                                       Zorbel::Platform::WhileAlive(this, [this] {
                                         _channel->Update();
                                         return true;
                                       }));
  _shopLoader = std::make_unique<ParkShopLoader>(*_model, *_serverShop, *_serverData);
  // Holds on to the loader and the channel, so both are created first.
  _restore = std::make_unique<ParkRestore>(
      *_model, *_serverMerge, *_serverData, *_shopLoader, *_channel,
      [this](float seconds, std::function<void()> then) { StartCoroutine(After(seconds, std::move(then))); });
  // Adds an entry for every block in the table, which the later passes and the drag code read
  // without checking.
  SetUpBlockState(true);
  _levelListener = Zorbel::Data::OnNotify<int32_t>(this, &ThemeParkC::OnPlayerLevel);
  _model->PlayerLevel->RegisterOnChange(_levelListener);
  _shopLoader->LoadShop();
  ParkData& save = _model->SavedParkSetUp;
  // Experience without a save means there is progress that only the backend can give back. With
  // neither, the player gets the starting layout.
  if (!save.HasSaveFile && _model->PlayerXp->Value() > 0) {
    RestoreBuildingsFromServer();
  } else if (!save.HasSaveFile) {
    save.Assign(StartingLayout(_model->Tables));
    save.SaveToFile();
    PopulateFromLayout();
  } else {
    PopulateFromLayout();
    // The saved park is already on screen but takes no input until the backend confirms it. On a
    // mismatch the lock stays on, and FinishRebuild releases it.
    _model->ParkInputLocked.SetValue(true);
    _restore->Check([this](bool agrees) {
      if (agrees) {
        _model->ParkInputLocked.SetValue(false);
      } else {
        StartRecovery("the stored park differs from the backend");
      }
    });
  }
  _errorListener = Zorbel::Data::OnNotify<ErrorType>(this, &ThemeParkC::OnErrorDetected);
  _model->ErrorTracker->Type.RegisterOnChange(_errorListener);
  // A quit waits (boundedly) until the backend has answered every building action sent at quit.
  _quitWork = engine().application().quitWork().Add("park action", [this] { return _channel->PendingCount(); });
}

void ThemeParkC::OnDestroy() {
  // Without a channel InitController never got as far as registering, so there is nothing to undo.
  if (_model == nullptr || !_channel) return;
  engine().application().quitWork().Remove(_quitWork);
  _model->PlayerLevel->UnregisterOnChange(_levelListener);
  _model->ErrorTracker->Type.UnRegisterOnChange(_errorListener);
}

void ThemeParkC::OnApplicationPause(bool) {
  // The argument is ignored, so every call sends what is waiting.
  if (_channel) _channel->Flush();
}

void ThemeParkC::OnApplicationQuit() {
  if (_channel) _channel->Flush();
}

// A new level can open blocks, so all states are worked out again.
void ThemeParkC::OnPlayerLevel(const int32_t&) { SetUpBlockState(false); }

// The state combines two tests, level and occupancy. With an unlock level of 5, a player at 4 gets
// LOCKED or LOCKED_OCCUPIED, and at 5 UNLOCKED or UNLOCKED_OCCUPIED. Existing entries survive a
// first set-up, as only missing blocks are added.
void ThemeParkC::SetUpBlockState(bool isFirstSetUp) {
  for (const auto& row : _model->Tables.Blocks) {
    if (isFirstSetUp && !_model->ParkBlockStates.ContainsKey(row.BlockId)) {
      _model->ParkBlockStates.Add(row.BlockId, BlockState::LOCKED);
      _model->ParkBuildings.Add(row.BlockId, "");
    }
    const bool occupied = !_model->ParkBuildings[row.BlockId].empty();
    const bool locked = _model->Level() < row.UnlockLevel;
    _model->ParkBlockStates.Set(row.BlockId, locked
                                                 ? (occupied ? BlockState::LOCKED_OCCUPIED : BlockState::LOCKED)
                                                 : (occupied ? BlockState::UNLOCKED_OCCUPIED : BlockState::UNLOCKED));
  }
}

// --- layout in the model ---

void ThemeParkC::PopulateFromLayout() {
  const auto& layout = _model->SavedParkSetUp.BuildingOnBlock;
  if (layout) {
    // Entry i of the layout belongs to row i of the block table. The loop stops at the shorter of
    // the two, so extra entries are skipped.
    for (std::size_t i = 0; i < layout->size() && i < _model->Tables.Blocks.size(); ++i) {
      if (!(*layout)[i].empty()) PlaceBuilding((*layout)[i], _model->Tables.Blocks[i].BlockId);
    }
  }
  // PlaceBuilding does not touch block states, so they are brought up to date once at the end.
  SetUpBlockState(false);
}

void ThemeParkC::PlaceBuilding(const std::string& itemId, const std::string& blockId) {
  // Each building gets its own id, as several may share one item id. It is listed before the block
  // points at it, so the block's id can be looked up.
  const std::string internalId = ParkIds::NewInternalId();
  _model->AllBuildings.Add(internalId, itemId);
  _model->ParkBuildings.Set(blockId, internalId);
}

void ThemeParkC::ClearBuildings() {
  std::vector<std::string> ids;
  // The ids are copied first because removing entries while iterating the same map would break the
  // loop.
  for (const auto& [internalId, itemId] : _model->AllBuildings) ids.push_back(internalId);
  for (const auto& row : _model->Tables.Blocks) _model->ParkBuildings.Set(row.BlockId, "");
  for (const auto& id : ids) _model->AllBuildings.Remove(id);
  SetUpBlockState(false);
}

// --- drag and drop ---

bool ThemeParkC::BuildingStartDrag(const std::string& internalId, Zorbel::Platform::GameObject* building) {
  if (InputLocked() || _model->IsDraggingBuilding.Value() || !_model->AllBuildings.ContainsKey(internalId))
    return false;
  const auto parts = ParkIds::Split(_model->AllBuildings[internalId]);
  // Level 0 placeholders stay where they are; they are tapped, not dragged.
  if (!parts || parts->Level <= 0) return false;
  _draggedInternalId = internalId;
  _model->BuildingDragged.SetValue(building);
  _model->DraggingBuildingItemId = _model->AllBuildings[internalId];
  // Raised last, so whoever sees the drag begin finds the object and item id already set.
  _model->IsDraggingBuilding.SetValue(true);
  return true;
}

void ThemeParkC::EndDrag(bool valid) {
  // Stored before the flag drops, so whoever sees the drag end can read how it went.
  _model->IsValidDrop = valid;
  _draggedInternalId.clear();
  _model->IsDraggingBuilding.SetValue(false);
  _model->BuildingDragged.SetValue(nullptr);
  _model->DraggingBuildingItemId.clear();
}

bool ThemeParkC::CheckValidDropOn(const std::string& internalId, const std::string& blockId) {
  // A drop that is not of the dragged building is ignored and leaves the drag running. The
  // refusals further down end it.
  if (!_model->IsDraggingBuilding.Value() || internalId.empty() || internalId != _draggedInternalId) return false;
  const std::string old = _model->BlockOf(internalId);
  if (blockId.empty() || old.empty() || blockId == old || !_model->ParkBlockStates.ContainsKey(blockId)) {
    EndDrag(false);
    return false;
  }
  const BlockState state = _model->ParkBlockStates[blockId];
  // A free block that a purchase waiting for construction holds is not free for a move.
  const bool reserved = !_model->SavedParkSetUp.GetBuildingAt(blockId).value_or("").empty();
  if (state == BlockState::UNLOCKED && !reserved) {
    MoveBuildingToBlock(internalId, old, blockId);
    EndDrag(true);
    return true;
  }
  if (state == BlockState::UNLOCKED_OCCUPIED) {
    const std::string& target = _model->ParkBuildings[blockId];
    // Copied rather than referenced, because Merge removes this building's entry and the id is
    // used around it.
    const std::string itemId = _model->AllBuildings[internalId];
    if (_model->AllBuildings[target] == itemId) {
      const auto next = ParkIds::NextLevel(itemId);
      // A merge needs both a next level and data for it. Two equal buildings without these raise
      // the invalid-merge hook, while different buildings are just refused.
      if (next && _model->AllBuildingsData.GetData(*next) != nullptr) {
        Merge(internalId, old, blockId, *next);
        EndDrag(true);
        return true;
      }
      _hookInvalidMerge.Invoke(itemId);
    }
  }
  EndDrag(false);
  return false;
}

void ThemeParkC::MoveBuildingToBlock(const std::string& internalId, const std::string& oldBlockId,
                                     const std::string& newBlockId) {
  // A move queues no backend action; it changes only which block holds the building, in the model
  // and in the save.
  ParkData& save = _model->SavedParkSetUp;
  const std::string itemId = save.GetBuildingAt(oldBlockId).value_or(_model->AllBuildings[internalId]);
  _model->ParkBlockStates.Set(oldBlockId, BlockState::UNLOCKED);
  _model->ParkBlockStates.Set(newBlockId, BlockState::UNLOCKED_OCCUPIED);
  _model->ParkBuildings.Set(oldBlockId, "");
  _model->ParkBuildings.Set(newBlockId, internalId);
  save.SaveBuildingTo("", oldBlockId);
  save.SaveBuildingTo(itemId, newBlockId);
  save.SaveToFile();
}

void ThemeParkC::Merge(const std::string& internalId, const std::string& oldBlockId, const std::string& newBlockId,
                       const std::string& next) {
  // Both values are copied, as the lines below overwrite or remove the entries they come from.
  const std::string itemId = _model->AllBuildings[internalId];
  const std::string target = _model->ParkBuildings[newBlockId];
  _channel->QueueAction(Zorbel::Online::BuildingItemRequestType::MERGE, itemId);
  _model->ParkBuildings.Set(oldBlockId, "");
  _model->AllBuildings.Remove(internalId);
  // The target building keeps its internal id and turns into the next level, while the dragged one
  // disappears. Two level 2 buildings leave one of level 3 on the new block.
  _model->AllBuildings.Set(target, next);
  _model->ParkBlockStates.Set(oldBlockId, BlockState::UNLOCKED);
  ParkData& save = _model->SavedParkSetUp;
  save.SaveBuildingTo("", oldBlockId);
  save.SaveBuildingTo(next, newBlockId);
  RecordReached(next);
  save.SaveToFile();
  MergeEvent.Invoke(next);
}

void ThemeParkC::RecordReached(const std::string& itemId) {
  const auto parts = ParkIds::Split(itemId);
  if (!parts) return;
  // Starts an unknown type at 0, so the comparison below has an entry to read.
  if (!_model->TypeUnlockLevel.ContainsKey(parts->Type)) _model->TypeUnlockLevel.Add(parts->Type, 0);
  // Experience is paid once per new top level: with 3 reached, another level 3 gives nothing, and
  // the first level 4 adds its own value.
  if (_model->TypeUnlockLevel[parts->Type] >= parts->Level) return;
  // The experience first: those told of the new level read the experience it gave.
  _model->PlayerXp->SetValue(_model->PlayerXp->Value() + _model->Tables.XpOf(itemId));
  _model->TypeUnlockLevel.Set(parts->Type, parts->Level);
}

// --- shop ---

int32_t ThemeParkC::ShopLevel(int32_t type) const {
  if (!_model->TypeUnlockLevel.ContainsKey(type)) return 0;
  const int32_t highest = _model->TypeUnlockLevel[type];
  if (highest <= 0) return 0;
  // A missing gap setting counts as 0.
  const int32_t gap = _model->BuildingUnlockGap ? _model->BuildingUnlockGap->Value() : 0;
  // With a limit of 10 and a gap of 2, highest 7 sells up to 5. Highest 2 with gap 4 would give -2
  // and is raised to 1. A limit of 4 cuts the first case to 4.
  return std::min(_model->Tables.ItemMaxOf(type), std::max(1, highest - gap));
}

bool ThemeParkC::IsForSale(const std::string& itemId) const {
  const auto parts = ParkIds::Split(itemId);
  return parts && parts->Level >= 1 && parts->Level <= ShopLevel(parts->Type) && _model->ShopItems.ContainsKey(itemId);
}

std::optional<BigInteger> ThemeParkC::PriceOf(const std::string& itemId) const {
  // No price exists until the shop data is ready, which also blocks buying.
  if (!_model->ShopDataReady.Value() || !_model->ShopItems.ContainsKey(itemId)) return std::nullopt;
  // The number already bought feeds the tax, so the price can differ from one purchase to the
  // next.
  const int32_t count = _model->BuildingItemIdsBought.ContainsKey(itemId) ? _model->BuildingItemIdsBought[itemId] : 0;
  return CalculatePriceWithTax(_model->ShopItems[itemId].Price(), _model->BuildingTax->Value(), count);
}

BigInteger ThemeParkC::Coins() const {
  BigInteger coins;
  // A balance that cannot be parsed counts as 0 coins.
  if (!BigInteger::TryParse(_model->PlayerCoins->Value(), coins)) coins = BigInteger(0);
  return coins;
}

// All checks come before any change to coins or purchase counts. With 500 coins and a price of
// 120, the event carries -120, the balance becomes 380 and the count rises by one.
bool ThemeParkC::UIBuyButtonPress(const std::string& itemId) {
  if (InputLocked()) return false;
  const auto price = PriceOf(itemId);
  if (!price || !IsForSale(itemId)) {
    ZbLog::Warning("The shop does not sell " + itemId + " now.");
    return false;
  }
  // Makes sure there is a count to read and increase below.
  if (!_model->BuildingItemIdsBought.ContainsKey(itemId)) _model->BuildingItemIdsBought.Add(itemId, 0);
  const BigInteger coins = Coins();
  if (coins < *price) {
    _hookInsufficientCoins.Invoke();
    InsufficientCoinsEvent.Invoke();
    return false;
  }
  // Reserves the block before any coins are taken, so a full park costs the player nothing.
  if (!CreateBuilding(itemId)) return false;
  _channel->QueueAction(Zorbel::Online::BuildingItemRequestType::BUY, itemId);
  BuySellEvent.Invoke(itemId, -*price);
  _model->PlayerCoins->SetValue((coins - *price).ToString());
  _model->BuildingItemIdsBought.Set(itemId, _model->BuildingItemIdsBought[itemId] + 1);
  // Writes the reservation made by CreateBuilding, which itself only changes the save in memory.
  _model->SavedParkSetUp.SaveToFile();
  return true;
}

bool ThemeParkC::IsFreeForPurchase(std::size_t blockIndex) const {
  const auto& layout = _model->SavedParkSetUp.BuildingOnBlock;
  const std::string& blockId = _model->Tables.Blocks[blockIndex].BlockId;
  // Both sides must agree: the save shows blocks held by waiting purchases, and the model shows
  // whether the block is open and empty. Checking the model alone could sell the same block twice.
  return layout && blockIndex < layout->size() && (*layout)[blockIndex].empty() &&
         _model->ParkBlockStates[blockId] == BlockState::UNLOCKED;
}

int ThemeParkC::FreeBlocks() const {
  int free = 0;
  for (std::size_t i = 0; i < _model->Tables.Blocks.size(); ++i) free += IsFreeForPurchase(i) ? 1 : 0;
  return free;
}

bool ThemeParkC::CreateBuilding(const std::string& itemId) {
  // Takes the first free block in table order. The save is marked at once, so the next purchase
  // before BuildQueued moves on to another block.
  for (std::size_t i = 0; i < _model->Tables.Blocks.size(); ++i) {
    if (!IsFreeForPurchase(i)) continue;
    const std::string& blockId = _model->Tables.Blocks[i].BlockId;
    _model->SavedParkSetUp.SaveBuildingTo(itemId, blockId);
    _model->CreateBuildingsQueue.push_back({itemId, blockId});
    return true;
  }
  _hookParkFull.Invoke();
  return false;
}

void ThemeParkC::BuildQueued() {
  while (!_model->CreateBuildingsQueue.empty()) {
    // A copy, because pop_front destroys the entry that front() refers to.
    const QueuedBuilding queued = _model->CreateBuildingsQueue.front();
    _model->CreateBuildingsQueue.pop_front();
    PlaceBuilding(queued.ItemId, queued.BlockId);
    // The save has held this block since the purchase, so only the model needs updating here.
    _model->ParkBlockStates.Set(queued.BlockId, BlockState::UNLOCKED_OCCUPIED);
  }
}

bool ThemeParkC::DeleteBuilding(const std::string& internalId) {
  // Selling works only on the building being dragged.
  if (!_model->IsDraggingBuilding.Value() || internalId != _draggedInternalId) return false;
  const std::string itemId = _model->AllBuildings[internalId];
  if (!_model->ShopItems.ContainsKey(itemId)) {
    ZbLog::Warning("The shop has no price for " + itemId + "; it cannot be sold now.");
    // Ends the drag as invalid and leaves the building on its block.
    EndDrag(false);
    return false;
  }
  _channel->QueueAction(Zorbel::Online::BuildingItemRequestType::SELL, itemId);
  // The refund is the item's listed price, without the tax that PriceOf adds.
  const BigInteger refund(_model->ShopItems[itemId].Price());
  BuySellEvent.Invoke(itemId, refund);
  _model->PlayerCoins->SetValue((Coins() + refund).ToString());
  // Looked up before the building is taken off its block, as the link is gone afterwards.
  const std::string block = _model->BlockOf(internalId);
  _model->ParkBuildings.Set(block, "");
  _model->AllBuildings.Remove(internalId);
  _model->SavedParkSetUp.SaveBuildingTo("", block);
  _model->ParkBlockStates.Set(block, BlockState::UNLOCKED);
  _model->SavedParkSetUp.SaveToFile();
  EndDrag(true);
  return true;
}

// --- type unlock ---

bool ThemeParkC::TapPlaceholder(const std::string& internalId) {
  if (InputLocked() || !_model->AllBuildings.ContainsKey(internalId)) return false;
  const auto parts = ParkIds::Split(_model->AllBuildings[internalId]);
  const std::string block = _model->BlockOf(internalId);
  // Only a level 0 building on an open block qualifies, so a placeholder on a locked block ignores
  // the tap.
  if (!parts || parts->Level != 0 || block.empty() || _model->ParkBlockStates[block] != BlockState::UNLOCKED_OCCUPIED) {
    return false;
  }
  const std::string type = std::to_string(parts->Type);
  const std::string first = ParkIds::ItemId(parts->Type, 1);
  // The internal id stays the same and only the item changes, from level 0 to level 1.
  _model->AllBuildings.Set(internalId, first);
  _model->SavedParkSetUp.SaveBuildingTo(first, block);
  RecordReached(first);
  // The unlock event is handed to the channel as a callback rather than raised here. The item id
  // is captured by value because this call will have returned by then.
  _channel->QueueUnlock(type, [first] { NewBuildingTypeUnlock.Invoke(first); });
  _model->SavedParkSetUp.SaveToFile();
  return true;
}

// Clears the stored park only; the buildings in the model stay as they are.
void ThemeParkC::PlayerReset() { _model->SavedParkSetUp.ClearSaves(); }

// --- rebuild and recovery ---

void ThemeParkC::RestoreBuildingsFromServer() {
  // Prevents a second rebuild from starting before FinishRebuild has lowered the flag.
  if (_rebuilding) return;
  _rebuilding = true;
  _model->ParkInputLocked.SetValue(true);
  _restore->Rebuild([this] { FinishRebuild(false); });
}

void ThemeParkC::OnErrorDetected(const ErrorType& type) {
  if (type != ErrorType::MERGE_ERROR && type != ErrorType::SHOP_ERROR) return;
  // A shop error before the shop has loaded also schedules a new shop request, even when a rebuild
  // is already running.
  if (type == ErrorType::SHOP_ERROR && !_shopLoader->ShopLoaded()) AskShopAgain();
  if (_recovering || _rebuilding) {
    ZbLog::Warning("The park is already being rebuilt from the backend.");
    return;
  }
  StartRecovery(Zorbel::Online::ErrorTypeName(type));
}

void ThemeParkC::StartRecovery(const std::string& reason) {
  ZbLog::Warning("The park is rebuilt from the backend: " + reason);
  // Raised before any clearing, so an error reported during the steps below does not start a
  // second recovery.
  _recovering = true;
  _rebuilding = true;
  _model->ParkInputLocked.SetValue(true);
  // The drag ends while its building still exists; the clearing below removes it.
  if (_model->IsDraggingBuilding.Value()) EndDrag(false);
  // Waiting actions and queued buildings belong to the park being dropped, so neither may carry
  // over into the rebuilt one.
  _channel->Discard();
  _model->CreateBuildingsQueue.clear();
  _hookClearBuildings.Invoke();
  ClearBuildings();
  _model->SavedParkSetUp.ClearSaves();
  _restore->Rebuild([this] { FinishRebuild(true); });
}

void ThemeParkC::FinishRebuild(bool afterError) {
  // Empties the model again so that the layout is placed on bare blocks and not on top of
  // leftovers.
  ClearBuildings();
  PopulateFromLayout();
  _rebuilding = false;
  _recovering = false;
  _hookCreateBuildings.Invoke();
  if (afterError) _hookOnErrorRestore.Invoke();
  // Input is released last, once the buildings stand and both hooks have run.
  _model->ParkInputLocked.SetValue(false);
}

void ThemeParkC::AskShopAgain() {
  _shopLoader->ShopRequestFailed();
  StartCoroutine(After(ShopRetryDelay, [this] {
    // Asked again after the delay, since another request may have started or finished in the
    // meantime.
    if (!_shopLoader->ShopLoaded() && !_shopLoader->ShopRequested()) _shopLoader->LoadShop();
  }));
}

// Both parameters are taken by value, so they live in the coroutine and outlast the caller during
// the wait.
Zorbel::Platform::FrameRoutine ThemeParkC::After(float seconds, std::function<void()> then) {
  co_await Zorbel::Platform::WaitForSeconds{seconds};
  then();
}
