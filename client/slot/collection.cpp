/*
 * Tracks whether a slot is taken and passes each stage of a symbol's journey to the hooks. Callers
 * drive the stages: PreCollectSymbol occupies the slot, CollectSymbol announces the flight and its
 * landing 0.4 seconds later, and Clear or FlyToReward frees it.
 */
#include "slot/collection.h"

#include <algorithm>

#include "platform/transform.h"
#include "platform/game_object.h"
#include "slot/symbol.h"
#include "slot/ui_collection_icon.h"

void Collection::PreCollectSymbol(Symbol& symbol, int bonusType) {
  symbol.CollectSymbol();
  if (_collectionIconOnUI) {
    _collectionIconOnUI->SwitchBonus(bonusType);
    _collectionIconOnUI->transform().SetPosition(symbol.transform().position());
    _collectionIconOnUI->gameObject().SetActive(true);
  }
  _onPreCollectSymbol.Invoke(symbol.SymbolKey, bonusType, symbol.transform().position());
  _isOccupied = true;
}

void Collection::CollectSymbol(Symbol& /*symbol*/) {
  _onCollectSymbol.Invoke(_collectionSlot ? _collectionSlot->position() : Vector3{});
  StartCoroutine(PlaceAfterFlight());
}

Zorbel::Platform::FrameRoutine Collection::PlaceAfterFlight() {
  co_await Zorbel::Platform::WaitForSeconds{0.4f};
  _onSymbolPlaced.Invoke();
}

void Collection::Clear() {
  // An empty slot stays silent, so a Clear after FlyToReward does not fire _onClear.
  if (!_isOccupied) return;
  _onClear.Invoke();
  _isOccupied = false;
}

void Collection::BringToCentre() { _onSymbolCentred.Invoke(_rewardSlot ? _rewardSlot->position() : Vector3{}); }

void Collection::OnReachCentre() { _onSymbolBurst.Invoke(); }

void Collection::FlyToReward(Vector3 rewardPos) {
  _onSymbolAbsorbed.Invoke(rewardPos);
  _isOccupied = false;
}

int AwardParticleCount(long long amount, const std::vector<int>& ranges, const std::vector<int>& amounts) {
  if (amounts.empty()) return 0;
  // With ranges {10, 50} and amounts {5, 8, 12}, 49 stops at band 1 and gives 8, while 50 reaches
  // band 2 and gives 12.
  std::size_t band = 0;
  while (band < ranges.size() && amount >= ranges[band]) ++band;
  return amounts[std::min(band, amounts.size() - 1)];
}
