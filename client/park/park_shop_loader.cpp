/*
 * Fetches the catalogue and then the progress of each type, and writes both into the park model.
 * LoadShop leads through OnShopItems to LoadProgress, which can also be called alone;
 * OnHighestLevels then sends one request per reached type and gathers the answers aside. The
 * model's progress changes only in the final step, when the last answer is in and the round is
 * still the current one.
 */
#include "park/park_shop_loader.h"

#include <set>

#include "park/park_ids.h"
#include "park/theme_park_m.h"

namespace {

// Text that is no whole number counts as 0.
int32_t WholeOrZero(const std::string& text) { return ParkIds::ParseWhole(text).value_or(0); }

template <class K, class V>
void Put(ObservableDictionary<K, V>& dictionary, const K& key, V value) {
  if (dictionary.ContainsKey(key)) {
    dictionary.Set(key, std::move(value));
  } else {
    dictionary.Add(key, std::move(value));
  }
}

}  // namespace

ParkShopLoader::ParkShopLoader(ThemeParkM& model, Zorbel::Online::IShop& shop, Zorbel::Online::IData& data)
    : _model(model), _shop(shop), _data(data), _self(std::make_shared<ParkShopLoader*>(this)) {}

// Answers hold the cell weakly and check the pointer in it, so those arriving after this are
// dropped.
ParkShopLoader::~ParkShopLoader() { *_self = nullptr; }

void ParkShopLoader::LoadShop() {
  // Set before the request, so that an answer arriving within the call still leaves the flag
  // false.
  _shopRequested = true;
  std::weak_ptr<ParkShopLoader*> self = _self;
  _shop.GetShopItems([self](const std::map<std::string, ShopItem>& items) {
    const auto alive = self.lock();
    if (alive && *alive) (*alive)->OnShopItems(items);
  });
}

void ParkShopLoader::OnShopItems(const std::map<std::string, ShopItem>& items) {
  _shopRequested = false;
  for (const auto& [itemId, item] : items) {
    // An item already in the model keeps its entry; a repeated load only adds new ids.
    if (!_model.ShopItems.ContainsKey(itemId)) _model.ShopItems.Add(itemId, item);
  }
  _shopLoaded = true;
  LoadProgress(nullptr);
}

// Several levels of one type share a key, so each type is asked for once. Types found only in the
// unlock table are added after those of the catalogue.
std::vector<std::string> ParkShopLoader::HighestKeys() const {
  std::set<int32_t> seen;
  std::vector<std::string> keys;
  const auto add = [&](int32_t type) {
    if (seen.insert(type).second) keys.push_back(ParkIds::HighestKey(type));
  };
  for (const auto& [itemId, item] : _model.ShopItems) add(item.Type());
  for (const auto& row : _model.Tables.TypeUnlocks) add(row.Type);
  return keys;
}

void ParkShopLoader::LoadProgress(std::function<void()> done) {
  // Each call starts a new round, and answers that carry an older number no longer write to the
  // model.
  const int round = ++_round;
  std::weak_ptr<ParkShopLoader*> self = _self;
  _data.GetPlayerData(_model.PlayerId ? _model.PlayerId->Value() : "", HighestKeys(),
                      [self, round, done = std::move(done)](const Zorbel::Online::PlayerDataMap& answer) {
                        const auto alive = self.lock();
                        if (alive && *alive && (*alive)->_round == round) (*alive)->OnHighestLevels(answer, done);
                      });
}

void ParkShopLoader::OnHighestLevels(const Zorbel::Online::PlayerDataMap& answer, std::function<void()> done) {
  struct Progress {
    std::map<int32_t, int32_t> highest;
    std::map<std::string, int32_t> bought;
    std::size_t waiting = 0;
  };
  auto progress = std::make_shared<Progress>();
  std::vector<std::pair<int32_t, std::vector<std::string>>> requests;
  for (const auto& [key, value] : answer) {
    const auto type = ParkIds::TypeOfHighestKey(key);
    if (!type) continue;
    const int32_t highest = WholeOrZero(value);
    progress->highest[*type] = highest;
    std::vector<std::string> items;
    // A highest level of 3 asks for levels 3, 2 and 1. With 0 there is nothing to ask, but the
    // level itself is still recorded above.
    for (int32_t level = highest; level >= 1; --level) items.push_back(ParkIds::ItemId(*type, level));
    if (!items.empty()) requests.emplace_back(*type, std::move(items));
  }
  // The full count is set before the first request goes out, since an answer arriving within the
  // call would otherwise reach 0 too early.
  progress->waiting = requests.size();
  const int round = _round;
  std::weak_ptr<ParkShopLoader*> self = _self;
  const auto finish = [self, round, progress, done] {
    const auto alive = self.lock();
    if (!alive || !*alive || (*alive)->_round != round) return;
    ParkShopLoader& loader = **alive;
    ThemeParkM& model = loader._model;
    for (const auto& [itemId, count] : model.BuildingItemIdsBought) {
      // An item the model knows but no answer mentions goes back to 0, so no older count survives.
      if (!progress->bought.count(itemId)) progress->bought[itemId] = 0;
    }
    for (const auto& [itemId, count] : progress->bought) Put(model.BuildingItemIdsBought, itemId, count);
    // Collected first and removed afterwards, so the dictionary is not changed while it is being
    // looped over.
    std::vector<int32_t> stale;
    for (const auto& [type, level] : model.TypeUnlockLevel) {
      if (!progress->highest.count(type)) stale.push_back(type);
    }
    for (const auto type : stale) model.TypeUnlockLevel.Remove(type);
    for (const auto& [type, level] : progress->highest) Put(model.TypeUnlockLevel, type, level);
    for (const auto& row : model.Tables.TypeUnlocks) {
      // Runs after the backend's levels are in, so 0 goes only to types without one whose
      // placeholder is open at the player's level.
      if (!model.TypeUnlockLevel.ContainsKey(row.Type) && model.Tables.PlaceholderOpen(row, model.Level())) {
        model.TypeUnlockLevel.Add(row.Type, 0);
      }
    }
    // Raised last, so whoever watches it finds the levels and counts already filled.
    model.ShopDataReady.SetValue(true);
    if (done) done();
  };
  // With no reached type no answer would ever come to trigger the final step, so it runs here.
  if (requests.empty()) {
    finish();
    return;
  }
  for (const auto& [type, items] : requests) {
    _data.GetPlayerData(_model.PlayerId ? _model.PlayerId->Value() : "", items,
                        [progress, finish](const Zorbel::Online::PlayerDataMap& counts) {
                          for (const auto& [itemId, count] : counts) progress->bought[itemId] = WholeOrZero(count);
                          // With three requests the counter goes 2, 1, 0, and whichever answer
                          // comes last finishes the round.
                          if (--progress->waiting == 0) finish();
                        });
  }
}
