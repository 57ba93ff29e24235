#pragma once
// One building instance in the world. It follows its entry AllBuildings[InternalId]: a new item id
// shows the upgrade after _mergeDelay seconds, a removed entry makes it vanish. The player picks it
// up and drags it with the mouse or a finger (the engine's pointer drag events on its 2D collider);
// while dragged it follows the pointer in the park's plane and lights the free block it is nearest to
// among those it touches (ties: the one touched first). A placeholder (level 0) never moves; a tap on
// it reports HookPlaceholderTapped.
//
// Only the pointer that started the drag moves or drops it; the reports go out through the hooks and
// the controller decides. While any building is dragged, every other building of the same item id
// lights its block's merge highlight.
#include <functional>
#include <string>
#include <vector>

#include "foundation/hook_events.h"
#include "foundation/on_notify.h"
#include "park/park_ids.h"
#include "platform/component.h"
#include "platform/math_types.h"
#include "platform/ui/pointer_events.h"
#include "platform/weak_ref.h"
#include "platform/world/box_collider_2d.h"

namespace Zorbel::Platform {
class SpriteRenderer;
struct Sprite;
}  // namespace Zorbel::Platform
class Block;
class ThemeParkM;

class Building : public Zorbel::Platform::Component,
                 public Zorbel::Platform::IBeginDragHandler,
                 public Zorbel::Platform::IDragHandler,
                 public Zorbel::Platform::IEndDragHandler,
                 public Zorbel::Platform::IPointerClickHandler,
                 public Zorbel::Platform::ITriggerHandler2D {
 public:
  static constexpr const char* DELETE_TAG = "Delete";
  // Seconds between a merge result and the upgraded building appearing.
  float _mergeDelay = 0.3f;
  // Seconds a building takes to glide to its place.
  float _glideTime = 0.15f;

  Zorbel::MVC::HookEventGObj HookBuildingDragStart;
  Zorbel::MVC::HookEventGObj HookBuildingDragStop;
  Zorbel::MVC::HookEventGObj HookBuildingDelete;
  Zorbel::MVC::HookEventGObj HookPlaceholderTapped;
  Zorbel::Base::HookEvent<> _hookBuildingOnCombineUpgrade;
  Zorbel::Base::HookEvent<> _hookBuildingOnCombineAppear;
  Zorbel::MVC::HookEventGObj _hookBuildingOnDroppedInvalid;

  // Picks the image of an item id (the view gives the catalogue's art).
  std::function<const Zorbel::Platform::Sprite*(const std::string& itemId)> VisualOf;

  const std::string& InternalId() const { return _internalId; }
  const std::string& ItemId() const { return _itemId; }
  int32_t Type() const;
  int32_t Level() const;
  Block* HomeBlock() const { return _block; }
  bool IsDraggingThis() const { return _isDraggingThis; }
  bool IsTouchingDelete() const { return _isTouchingDelete; }
  // The nearest touched block (ties: the one touched first); the home block when none is touched.
  Block* TouchingBlock() const;

  void InitView(ThemeParkM* model);
  void InitBuilding(const std::string& internalId, const std::string& itemId);
  void SetBlock(Block* block) { _block = block; }
  // Moves to a local position over _glideTime.
  void GlideTo(Zorbel::Platform::Vector3 local);

  void OnBeginDrag(Zorbel::Platform::PointerEventData& e) override;
  void OnDrag(Zorbel::Platform::PointerEventData& e) override;
  void OnEndDrag(Zorbel::Platform::PointerEventData& e) override;
  void OnPointerClick(Zorbel::Platform::PointerEventData& e) override;
  void OnTriggerEnter2D(Zorbel::Platform::BoxCollider2D& other) override;
  void OnTriggerExit2D(Zorbel::Platform::BoxCollider2D& other) override;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void OnBuildingChanged(const std::string& itemId);
  void PlayerIsDragStateChanged(const bool& isDragging);
  void Show(const std::string& itemId);
  void FollowPointer(Zorbel::Platform::Vector2 screen);
  void LightNearest();
  Zorbel::Platform::FrameRoutine UpgradeAfterDelay(std::string itemId);

  ThemeParkM* _model = nullptr;
  Block* _block = nullptr;
  Zorbel::Platform::SpriteRenderer* _spriteRenderer = nullptr;
  std::string _internalId;
  std::string _itemId;
  bool _isDraggingThis = false;
  bool _isTouchingDelete = false;
  // The pointer that drags this building (-2: none).
  int64_t _dragPointer = -2;
  std::vector<Zorbel::Platform::WeakRef<Zorbel::Platform::GameObject>> _touchBlocks;
  Block* _previousTouchingBlock = nullptr;
  Zorbel::Platform::Vector3 _glideFrom, _glideTo;
  float _glideLeft = 0.0f;
  Zorbel::Data::OnNotify<std::string> _itemListener;
  Zorbel::Data::OnNotify<bool> _dragListener;
};
