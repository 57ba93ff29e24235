#pragma once
// One land block of the park, in the world: shows its BlockState by its tile (picture and tint), carries
// the building standing on it, and shows two highlights (hover: a building may land here; mergeable:
// an equal building is being dragged). Its 2D collider is tagged "Blocks".
//
// A block that turns from locked to unlocked during play fires _hookBlockUnlocked; the view stages
// the unlock effect (UnlockBlock) after the level-up. At start, open blocks show their colour at once.
#include <string>

#include "foundation/hook_events.h"
#include "foundation/on_notify.h"
#include "park/park_ids.h"
#include "platform/component.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class SpriteRenderer;
}
class Building;
class ThemeParkM;

class Block : public Zorbel::Platform::Component {
 public:
  static constexpr const char* TAG = "Blocks";

  Zorbel::MVC::HookEventGObj _hookBlockUnlocked;
  Zorbel::MVC::HookEventV3 _hookPlaceBuildingAnim;
  Zorbel::Base::HookEvent<> _hookToggleHighlightHover;
  Zorbel::Base::HookEvent<> _hookToggleHighlightMergaeble;
  // Local position of a building on the block.
  Zorbel::Platform::Vector3 _buildingOffset{0.0f, 0.25f, 0.0f};
  // Shown while the block is locked and holds no placeholder (content; may be none).
  Zorbel::Platform::GameObject* _lockedMark = nullptr;

  const std::string& Id() const { return _id; }
  bool IsHover = false;
  bool IsMergeable = false;
  bool IsOccupied() const { return _building != nullptr; }
  Building* GetBuilding() const { return _building; }
  BlockState State() const;

  void InitView(ThemeParkM* model);
  void InitBlock(const std::string& id);
  void OnStateChanged(const BlockState& newState) { BlockStateChanged(newState, false); }
  void BlockStateChanged(BlockState newState, bool isForce);
  // Makes the building a child of the block with this block as its home; it snaps or glides there.
  void PlaceBuilding(Building& building, bool snapInPlace);
  void ClearBuilding() { _building = nullptr; }
  void SetHover(bool on);
  void SetMergeable(bool on);
  void UnlockBlock();

 protected:
  void OnDestroy() override;

 private:
  void Colour(BlockState state);

  ThemeParkM* _model = nullptr;
  Building* _building = nullptr;
  Zorbel::Platform::SpriteRenderer* _spriteRenderer = nullptr;
  std::string _id;
  BlockState _currentState = BlockState::LOCKED;
  Zorbel::Data::OnNotify<BlockState> _stateListener;
};
