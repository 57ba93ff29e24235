#pragma once
// Loads the shop and the player's per-type progress from the backend into the park model. The
// catalogue fills ShopItems; the progress step reads each type's highest-level key, then the bought
// count of every level of each reached type, and fills TypeUnlockLevel and BuildingItemIdsBought with
// the backend's values (replacing what the park held, so a refused batch leaves no stale count).
// ShopDataReady becomes true when every per-type answer has arrived, whatever their order.
//
// A catalogue that fails to load (SHOP_ERROR) is asked for again after RetryDelay seconds; until it
// has loaded nothing can be bought or priced.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "online/backend_interfaces.h"

class ThemeParkM;

class ParkShopLoader {
 public:
  ParkShopLoader(ThemeParkM& model, Zorbel::Online::IShop& shop, Zorbel::Online::IData& data);
  ~ParkShopLoader();

  // Asks for the catalogue, then the progress.
  void LoadShop();
  // Asks for the progress again (the catalogue stays); `done` runs once it is all in.
  void LoadProgress(std::function<void()> done);
  bool ShopLoaded() const { return _shopLoaded; }
  // Whether the catalogue is waited for (asked and not yet answered).
  bool ShopRequested() const { return _shopRequested; }
  // The catalogue request failed (SHOP_ERROR): it may be asked again.
  void ShopRequestFailed() { _shopRequested = false; }

 private:
  void OnShopItems(const std::map<std::string, ShopItem>& items);
  void OnHighestLevels(const Zorbel::Online::PlayerDataMap& answer, std::function<void()> done);
  std::vector<std::string> HighestKeys() const;

  ThemeParkM& _model;
  Zorbel::Online::IShop& _shop;
  Zorbel::Online::IData& _data;
  bool _shopLoaded = false;
  bool _shopRequested = false;
  // Cleared when the loader goes, so answers that arrive later are dropped.
  std::shared_ptr<ParkShopLoader*> _self;
  // Counts the progress rounds, so answers of an earlier round do not finish a later one.
  int _round = 0;
};
