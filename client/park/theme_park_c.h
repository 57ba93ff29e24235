#pragma once
// The park's rules. Decides which blocks are open at the player's level; accepts or refuses a dropped
// building (move, merge or nothing; the top level refuses a merge); charges purchases with the rising
// price the backend charges; refunds sales at the base price; unlocks building types; places the
// starting park, checks a stored park against the backend and rebuilds it from the backend; recovers
// from MERGE_ERROR and SHOP_ERROR. Every buy, sell, merge and unlock goes to the backend through the
// one ordered channel (Channel()); positions are local.
//
// The controller keeps the model's buildings (AllBuildings, ParkBuildings, ParkBlockStates) and the
// save in step: every completed operation (purchase accepted, move, merge, sale, unlock, rebuild) is
// written at once, a bought building is recorded on its block when the purchase is accepted, and no
// operation is written half done. The view shows what the model holds.
//
// Drags: only the building being dragged can end its drag; a report from any other building changes
// nothing. No input is taken while ParkInputLocked is set (the stored park is being checked, or a
// rebuild runs).
#include <memory>
#include <string>

#include "foundation/big_integer.h"
#include "foundation/hook_events.h"
#include "foundation/zb_event.h"
#include "online/backend_interfaces.h"
#include "park/park_request_channel.h"
#include "park/park_restore.h"
#include "park/park_shop_loader.h"
#include "park/theme_park_m.h"

class ThemeParkC : public Zorbel::MVC::BaseController {
 public:
  // Hooks (the view joins them).
  Zorbel::Base::HookEvent<> _hookParkFull;
  Zorbel::Base::HookEvent<> _hookInsufficientCoins;
  Zorbel::MVC::HookEventString _hookInvalidMerge;
  Zorbel::Base::HookEvent<> _hookCreateBuildings;
  Zorbel::Base::HookEvent<> _hookClearBuildings;
  Zorbel::Base::HookEvent<> _hookOnErrorRestore;

  // Class-wide events (analytics listens).
  static Zorbel::Base::ZbEvent<> InsufficientCoinsEvent;
  static Zorbel::Base::ZbEvent<std::string, Zorbel::Base::BigInteger> BuySellEvent;
  static Zorbel::Base::ZbEvent<std::string> MergeEvent;
  static Zorbel::Base::ZbEvent<std::string> NewBuildingTypeUnlock;

  // Seconds before a failed catalogue is asked for again.
  float ShopRetryDelay = 3.0f;

  // The backend; the BackendConnector instance unless set before the domain starts.
  void UseBackend(Zorbel::Online::IShop* shop, Zorbel::Online::IMerge* merge, Zorbel::Online::IData* data);
  ThemeParkM& Model() const { return *_model; }
  void SetModel(ThemeParkM* model) { _model = model; }
  // The park's ordered channel to the backend (the common layer flushes it).
  ParkRequestChannel& Channel() { return *_channel; }
  bool Recovering() const { return _recovering; }

  void SetUpBlockState(bool isFirstSetUp);
  void RestoreBuildingsFromServer();

  // Starts dragging that building (not while another is dragged, not a placeholder, not while locked).
  bool BuildingStartDrag(const std::string& internalId, Zorbel::Platform::GameObject* building = nullptr);
  // The dragged building was dropped on `blockId` ("" for anything that is not a block). Answers
  // whether the drop was taken; a report from another building than the dragged one is ignored.
  bool CheckValidDropOn(const std::string& internalId, const std::string& blockId);
  // Buys one item: answers true when it was charged and recorded on a free block.
  bool UIBuyButtonPress(const std::string& itemId);
  // Queues the item on the first free block (recorded in the save) when there is one.
  bool CreateBuilding(const std::string& itemId);
  // Builds every queued purchase on its recorded block (the view calls it when the construction ends).
  void BuildQueued();
  // Sells the dragged building.
  bool DeleteBuilding(const std::string& internalId);
  // A placeholder tapped: on an open block it becomes the type's level 1 and the type is unlocked.
  bool TapPlaceholder(const std::string& internalId);
  void PlayerReset();

  // The level the shop offers for a type: min(ItemMax, max(1, highest - gap)); 0 while the type has no
  // building yet (or is locked).
  int32_t ShopLevel(int32_t type) const;
  // Whether the shop offers this item now (type reached, level from 1 to its shop level).
  bool IsForSale(const std::string& itemId) const;
  // The price of the next purchase of an item the shop has; nothing before the shop has loaded.
  std::optional<Zorbel::Base::BigInteger> PriceOf(const std::string& itemId) const;
  // The number of blocks a purchase may still take (open, free and not reserved by a purchase).
  int FreeBlocks() const;

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 protected:
  void InitController() override;

 private:
  void OnPlayerLevel(const int32_t& level);
  void OnErrorDetected(const Zorbel::Online::ErrorType& type);
  void StartRecovery(const std::string& reason);
  bool IsFreeForPurchase(std::size_t blockIndex) const;
  void EndDrag(bool valid);
  void MoveBuildingToBlock(const std::string& internalId, const std::string& oldBlockId, const std::string& newBlockId);
  void Merge(const std::string& internalId, const std::string& oldBlockId, const std::string& newBlockId,
             const std::string& next);
  // The type reached `itemId`'s level for the first time: records it and grants its experience.
  void RecordReached(const std::string& itemId);
  // Adds a building for every entry of the save, then sets the block states.
  void PopulateFromLayout();
  void PlaceBuilding(const std::string& itemId, const std::string& blockId);
  void ClearBuildings();
  void FinishRebuild(bool afterError);
  void AskShopAgain();
  Zorbel::Platform::FrameRoutine After(float seconds, std::function<void()> then);
  Zorbel::Base::BigInteger Coins() const;
  bool InputLocked() const { return _model->ParkInputLocked.Value(); }

  ThemeParkM* _model = nullptr;
  Zorbel::Online::IShop* _serverShop = nullptr;
  Zorbel::Online::IMerge* _serverMerge = nullptr;
  Zorbel::Online::IData* _serverData = nullptr;
  std::unique_ptr<ParkRequestChannel> _channel;
  int _quitWork = 0;
  std::unique_ptr<ParkShopLoader> _shopLoader;
  std::unique_ptr<ParkRestore> _restore;
  std::string _draggedInternalId;
  bool _recovering = false;
  bool _rebuilding = false;
  Zorbel::Data::OnNotify<int32_t> _levelListener;
  Zorbel::Data::OnNotify<Zorbel::Online::ErrorType> _errorListener;
};
