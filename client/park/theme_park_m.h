#pragma once
// The park's shared state: what the controller, the blocks, the buildings and the view read and
// change. The content (the scene wiring) sets the data fields, the catalogue, the tables, the block
// looks, the grid and the shared flags before the domain starts; InitModel makes the rest.
//
// Invariants kept by the park code: every block id of the block table is a key of ParkBlockStates and
// ParkBuildings; ParkBuildings[b] is non-empty exactly when b is occupied, and then it is a key of
// AllBuildings; every key of AllBuildings is the internal id of exactly one live building.
//
// The park is saved (SavedParkSetUp.SaveToFile) on every pause, focus or quit notice, whatever the
// notice says.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_field.h"
#include "foundation/domain.h"
#include "foundation/flag_object.h"
#include "foundation/observable_dictionary.h"
#include "foundation/observable_object.h"
#include "online/game_error.h"
#include "online/shop_item.h"
#include "park/buildings.h"
#include "park/park_data.h"
#include "park/park_ids.h"
#include "park/park_tables.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class GameObject;
struct Sprite;
}  // namespace Zorbel::Platform

// The look of a block in one state: its tile's tint and, when set, its own tile picture.
struct BlockData {
  BlockState State = BlockState::LOCKED;
  Zorbel::Platform::Color TileColour = Zorbel::Platform::Color::White();
  const Zorbel::Platform::Sprite* TileSprite = nullptr;
};

// A bought building waiting for the view to build it, on the block recorded in the save when the
// purchase was accepted.
struct QueuedBuilding {
  std::string ItemId;
  std::string BlockId;
};

class ThemeParkM : public Zorbel::MVC::BaseModel {
 public:
  // Content: data fields (shared with the other screens where they have the same name).
  Zorbel::Data::DataFieldInt* UnlockCoinAdsPlayerLevel = nullptr;
  Zorbel::Data::DataFieldInt* HitCoinAdsAmount = nullptr;
  Zorbel::Data::DataFieldInt* PlayerXp = nullptr;
  Zorbel::Data::DataFieldInt* PlayerLevel = nullptr;
  Zorbel::Data::DataFieldString* PlayerCoins = nullptr;
  Zorbel::Data::DataFieldString* PlayerId = nullptr;
  Zorbel::Data::DataFieldInt* BuildingUnlockGap = nullptr;
  Zorbel::Data::DataFieldFloat* BuildingTax = nullptr;
  Zorbel::Data::DataFieldFloat* BuildDelay = nullptr;
  // Content: tables, catalogue, block looks, grid.
  ParkTables Tables;
  ParkData SavedParkSetUp;
  Buildings AllBuildingsData;
  std::vector<BlockData> AllBlocksAvail;
  Zorbel::Platform::Vector2 ParkDimensions{4, 6};
  Zorbel::Platform::Vector2 TileSpacing{2.2f, 1.6f};
  Zorbel::Platform::Vector3 FirstTilePos{-3.3f, 4.0f, 0.0f};
  // Content: shared flags and the one error tracker.
  FlagObject* IsDraggingFlag = nullptr;
  FlagObject* IsShopOpened = nullptr;
  std::shared_ptr<Zorbel::Online::GameError> ErrorTracker;

  // Made by InitModel.
  ObservableDictionary<std::string, std::string> AllBuildings;    // internal id -> item id
  ObservableDictionary<std::string, BlockState> ParkBlockStates;  // block id -> state
  ObservableDictionary<std::string, std::string> ParkBuildings;   // block id -> internal id or ""
  std::map<BlockState, BlockData> AllBlocksAvailDict;
  bool IsValidDrop = false;
  Zorbel::Data::ObservableObject<bool> IsDraggingBuilding;
  Zorbel::Data::ObservableObject<Zorbel::Platform::GameObject*> BuildingDragged;
  std::string DraggingBuildingItemId;
  std::deque<QueuedBuilding> CreateBuildingsQueue;
  ObservableDictionary<std::string, ShopItem> ShopItems;
  Zorbel::Data::ObservableObject<bool> ShopDataReady;
  ObservableDictionary<int32_t, int32_t> TypeUnlockLevel;            // type -> highest level reached (0: unlocked)
  ObservableDictionary<std::string, int32_t> BuildingItemIdsBought;  // item id -> bought count
  // True while the park takes no input: until the stored layout is checked against the backend, and
  // while a rebuild from the backend runs.
  Zorbel::Data::ObservableObject<bool> ParkInputLocked;

  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

  // The number of blocks of the park (rows of the block table).
  int BlockCount() const { return static_cast<int>(Tables.Blocks.size()); }
  int32_t Level() const { return PlayerLevel ? PlayerLevel->Value() : 0; }
  // The block whose ParkBuildings value is this internal id, or "" when none.
  std::string BlockOf(const std::string& internalId) const;

 protected:
  void InitModel() override;
};
