#pragma once
// One of the three collection slots that receive the bonus symbols collected in a spin. The slot only
// tells its hooks what happens (the symbol taken from the board, placed in the slot, brought to the
// centre, bursting, flying to its reward); the pictures and motions are their listeners.
#include <vector>

#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

class Symbol;
class UICollectionIcon;

class Collection : public Zorbel::Platform::Component {
 public:
  using Vector3 = Zorbel::Platform::Vector3;
  // The collected symbol's picture in the slot: takes the look of the bonus and starts where the
  // symbol was taken from the board.
  UICollectionIcon* _collectionIconOnUI = nullptr;
  // Where a collected symbol rests and where it is shown at the centre.
  Zorbel::Platform::Transform* _collectionSlot = nullptr;
  Zorbel::Platform::Transform* _rewardSlot = nullptr;
  // The symbol taken (its key and the look of the bonus type it stands for), at its board position.
  Zorbel::Base::HookEvent<char, int, Vector3> _onPreCollectSymbol;
  Zorbel::Base::HookEvent<Vector3> _onCollectSymbol;
  Zorbel::Base::HookEvent<> _onSymbolPlaced;
  Zorbel::Base::HookEvent<> _onClear;
  Zorbel::Base::HookEvent<Vector3> _onSymbolCentred;
  Zorbel::Base::HookEvent<> _onSymbolBurst;
  Zorbel::Base::HookEvent<Vector3> _onSymbolAbsorbed;

  bool IsOccupied() const { return _isOccupied; }

  void PreCollectSymbol(Symbol& symbol, int bonusType);
  void CollectSymbol(Symbol& symbol);
  void Clear();
  void BringToCentre();
  void OnReachCentre();
  void FlyToReward(Vector3 rewardPos);

 private:
  Zorbel::Platform::FrameRoutine PlaceAfterFlight();
  bool _isOccupied = false;
};

// The particle count of an award of `amount`: the entry of `amounts` at the number of leading `ranges`
// limits the amount reaches (the first limit above it stops the count), capped at the last entry; 0
// without entries.
int AwardParticleCount(long long amount, const std::vector<int>& ranges, const std::vector<int>& amounts);
