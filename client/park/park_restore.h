#pragma once
// The park's reads of what the backend holds, for the two moments the stored layout cannot be trusted:
//
// Rebuild: waits until no park request is in flight, reads the inventory, then coins, level,
// experience and every type's highest-level key, stores those fields, reloads the per-type progress
// and bought counts, and only then places the buildings (with the backend's level). The new layout
// is built aside and assigned to the save when complete; the save writes nothing in between.
//
// Check: compares the stored layout with the inventory and the highest-level keys (LayoutDifferences);
// a difference is logged and answered as a mismatch.
//
// An inventory or player-data read that fails (DATA_ERROR on the tracker while one waits) is asked
// again after RetryDelay seconds; the layout stays as it is meanwhile.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/on_notify.h"
#include "online/backend_interfaces.h"
#include "online/game_error.h"
#include "park/park_layout.h"

class ThemeParkM;
class ParkShopLoader;
class ParkRequestChannel;

class ParkRestore {
 public:
  using Scheduler = std::function<void(float seconds, std::function<void()> then)>;
  ParkRestore(ThemeParkM& model, Zorbel::Online::IMerge& merge, Zorbel::Online::IData& data, ParkShopLoader& loader,
              ParkRequestChannel& channel, Scheduler after);
  ~ParkRestore();

  float RetryDelay = 3.0f;

  // `done` runs once the new layout is in the save (and written).
  void Rebuild(std::function<void()> done);
  // `answer(true)` when the stored layout agrees with the backend.
  void Check(std::function<void(bool agrees)> answer);

 private:
  struct Backend {
    std::vector<std::string> owned;
    Zorbel::Online::PlayerDataMap data;
  };
  // Reads the inventory and then the player data (highest keys, and the player fields when asked).
  void Read(bool withPlayerFields, std::function<void(const Backend&)> then);
  void ReadPlayerData(std::shared_ptr<Backend> backend, bool withPlayerFields,
                      std::function<void(const Backend&)> then);
  void Retry(std::function<void()> read);
  void StorePlayerFields(const Zorbel::Online::PlayerDataMap& data);
  void Place(const Backend& backend, const std::function<void()>& done);
  std::vector<std::string> HighestKeys() const;
  ReachedTypes Reached(const Zorbel::Online::PlayerDataMap& data) const;
  void OnError(const Zorbel::Online::ErrorType& type);

  ThemeParkM& _model;
  Zorbel::Online::IMerge& _merge;
  Zorbel::Online::IData& _data;
  ParkShopLoader& _loader;
  ParkRequestChannel& _channel;
  Scheduler _after;
  // The read waiting for its answer, asked again when it fails.
  std::function<void()> _pendingRead;
  std::shared_ptr<ParkRestore*> _self;
  Zorbel::Data::OnNotify<Zorbel::Online::ErrorType> _errorListener;
};
