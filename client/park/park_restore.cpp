/*
 * Reads the inventory and then the player data from the backend, either to build a new layout
 * (Rebuild) or to compare the stored one (Check). Both go through Read and ReadPlayerData, which
 * keep the current request in _pendingRead so that OnError can repeat just that step. Rebuild
 * holds the save's writes from its first line until Place has assigned the finished layout.
 */
#include "park/park_restore.h"

#include "foundation/zb_log.h"
#include "park/park_ids.h"
#include "park/park_request_channel.h"
#include "park/park_shop_loader.h"
#include "park/theme_park_m.h"

using Zorbel::Base::ZbLog;
using Zorbel::Online::ErrorType;

namespace {

// Wraps a callback so that it does nothing once its owner is gone. The owner holds the shared cell
// and its destructor sets the pointer in it to null; the callback holds the cell weakly and checks
// both before it touches the captured this.
template <class Alive, class Fn>
auto WhileAlive(const std::shared_ptr<Alive>& self, Fn fn) {
  return [weak = std::weak_ptr<Alive>(self), fn = std::move(fn)](const auto&... args) {
    const auto alive = weak.lock();
    if (alive && *alive) fn(args...);
  };
}

}  // namespace

ParkRestore::ParkRestore(ThemeParkM& model, Zorbel::Online::IMerge& merge, Zorbel::Online::IData& data,
                         ParkShopLoader& loader, ParkRequestChannel& channel, Scheduler after)
    : _model(model),
      _merge(merge),
      _data(data),
      _loader(loader),
      _channel(channel),
      _after(std::move(after)),
      _self(std::make_shared<ParkRestore*>(this)) {
  _errorListener = Zorbel::Data::OnNotify<ErrorType>(this, &ParkRestore::OnError);
  // Without an error tracker no failure is heard here, so no read is repeated.
  if (_model.ErrorTracker) _model.ErrorTracker->Type.RegisterOnChange(_errorListener);
}

ParkRestore::~ParkRestore() {
  *_self = nullptr;
  if (_model.ErrorTracker) _model.ErrorTracker->Type.UnRegisterOnChange(_errorListener);
}

// Writes are held before the wait, so nothing reaches the file while requests in flight finish.
// The player fields are stored before LoadProgress and Place, since both work with the model's
// level.
void ParkRestore::Rebuild(std::function<void()> done) {
  _model.SavedParkSetUp.HoldWrites(true);
  _channel.WhenNothingInFlight(WhileAlive(_self, [this, done = std::move(done)] {
    Read(true, [this, done](const Backend& backend) {
      StorePlayerFields(backend.data);
      // The backend data is copied into the callback, because the reference ends with this call
      // and the progress arrives later.
      _loader.LoadProgress(WhileAlive(_self, [this, backend, done] { Place(backend, done); }));
    });
  }));
}

void ParkRestore::Check(std::function<void(bool agrees)> answer) {
  Read(false, [this, answer = std::move(answer)](const Backend& backend) {
    const auto& layout = _model.SavedParkSetUp.BuildingOnBlock;
    // A missing layout is compared as an empty one. Check stores nothing in the model.
    const auto differences =
        LayoutDifferences(_model.Tables, layout ? *layout : ParkLayout(), Reached(backend.data), backend.owned);
    for (const auto& difference : differences) ZbLog::Error("The stored park differs from the backend: " + difference);
    answer(differences.empty());
  });
}

void ParkRestore::Read(bool withPlayerFields, std::function<void(const Backend&)> then) {
  _pendingRead = [this, withPlayerFields, then] {
    _merge.GetBuildingList(WhileAlive(_self, [this, withPlayerFields, then](const std::vector<std::string>& owned) {
      // Shared, so that the inventory outlives this answer and is still there when the player data
      // has to be asked for again.
      auto backend = std::make_shared<Backend>();
      backend->owned = owned;
      ReadPlayerData(backend, withPlayerFields, then);
    }));
  };
  _pendingRead();
}

void ParkRestore::ReadPlayerData(std::shared_ptr<Backend> backend, bool withPlayerFields,
                                 std::function<void(const Backend&)> then) {
  std::vector<std::string> keys = HighestKeys();
  if (withPlayerFields) {
    // Only Rebuild asks for these three; Check needs the highest-level keys alone.
    for (const std::string* name :
         {&_model.PlayerCoins->FieldName, &_model.PlayerLevel->FieldName, &_model.PlayerXp->FieldName}) {
      keys.push_back(*name);
    }
  }
  // Replaces the inventory request as the pending one: a failure from here on repeats the player
  // data only.
  _pendingRead = [this, backend, keys, then] {
    _data.GetPlayerData(_model.PlayerId ? _model.PlayerId->Value() : "", keys,
                        WhileAlive(_self, [this, backend, then](const Zorbel::Online::PlayerDataMap& data) {
                          // Cleared before the continuation runs, so a later DATA_ERROR does not
                          // repeat a read that has been answered.
                          _pendingRead = nullptr;
                          backend->data = data;
                          then(*backend);
                        }));
  };
  _pendingRead();
}

void ParkRestore::OnError(const ErrorType& type) {
  // The tracker is shared with other requests, so an error counts here only while a read is
  // pending.
  if (type == ErrorType::DATA_ERROR && _pendingRead) Retry(_pendingRead);
}

void ParkRestore::Retry(std::function<void()> read) {
  ZbLog::Warning("The park could not read the backend; asking again.");
  _after(RetryDelay, WhileAlive(_self, [read = std::move(read)] { read(); }));
}

// A field missing from the answer keeps its value, and so do experience and level when their text
// is no whole number. Coins are passed on as the text received.
void ParkRestore::StorePlayerFields(const Zorbel::Online::PlayerDataMap& data) {
  if (const auto coins = data.find(_model.PlayerCoins->FieldName); coins != data.end()) {
    _model.PlayerCoins->SetValue(coins->second);
  }
  if (const auto xp = data.find(_model.PlayerXp->FieldName); xp != data.end()) {
    if (const auto value = ParkIds::ParseWhole(xp->second)) _model.PlayerXp->SetValue(*value);
  }
  if (const auto level = data.find(_model.PlayerLevel->FieldName); level != data.end()) {
    if (const auto value = ParkIds::ParseWhole(level->second)) _model.PlayerLevel->SetValue(*value);
  }
}

void ParkRestore::Place(const Backend& backend, const std::function<void()>& done) {
  RebuiltLayout rebuilt = RebuildLayout(_model.Tables, Reached(backend.data), backend.owned, _model.Level());
  // An owned building without a block is logged and the rebuild goes on with the rest.
  for (const auto& itemId : rebuilt.Unplaced) ZbLog::Error("The rebuilt park has no open block for " + itemId);
  _model.SavedParkSetUp.Assign(std::move(rebuilt.Layout));
  // Writes are released only after Assign, so the file gets the complete new layout, and done runs
  // after the save call.
  _model.SavedParkSetUp.HoldWrites(false);
  _model.SavedParkSetUp.SaveToFile();
  if (done) done();
}

std::vector<std::string> ParkRestore::HighestKeys() const {
  std::vector<std::string> keys;
  for (const auto& row : _model.Tables.TypeUnlocks) keys.push_back(ParkIds::HighestKey(row.Type));
  return keys;
}

// A type counts as reached when its key is in the answer, whatever the value, even 0. Keys that
// name no type, such as the coins, are passed over.
ReachedTypes ParkRestore::Reached(const Zorbel::Online::PlayerDataMap& data) const {
  ReachedTypes reached;
  for (const auto& [key, value] : data) {
    if (const auto type = ParkIds::TypeOfHighestKey(key)) reached.insert(*type);
  }
  return reached;
}
