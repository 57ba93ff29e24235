/*
 * Shows one building and turns pointer input and block contacts into drags, drops and highlights.
 * The building does not decide the outcome of a drag: it fires hooks, and the model's drag flag
 * comes back through PlayerIsDragStateChanged to start or end the movement. Changes to its item id
 * arrive through OnBuildingChanged, which upgrades or destroys it. InitView must run before
 * InitBuilding, since the latter registers with the model.
 */
#include "park/building.h"

#include <algorithm>
#include <limits>

#include "park/block.h"
#include "park/theme_park_m.h"
#include "platform/clock.h"
#include "platform/frame_routine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/world/camera.h"
#include "platform/world/sprite_renderer.h"

using namespace Zorbel::Platform;

namespace {
// Marks that no pointer holds the building; it must differ from the ids that real pointers carry.
constexpr int64_t NO_POINTER = -2;
}

int32_t Building::Type() const {
  const auto parts = ParkIds::Split(_itemId);
  return parts ? parts->Type : 0;
}

// An id that cannot be split reads as level 0, which also keeps the building from being dragged.
int32_t Building::Level() const {
  const auto parts = ParkIds::Split(_itemId);
  return parts ? parts->Level : 0;
}

void Building::InitView(ThemeParkM* model) {
  _model = model;
  _spriteRenderer = gameObject().GetComponent<SpriteRenderer>();
  _dragListener = Zorbel::Data::OnNotify<bool>(this, &Building::PlayerIsDragStateChanged);
  _model->IsDraggingBuilding.RegisterOnChange(_dragListener);
}

void Building::InitBuilding(const std::string& internalId, const std::string& itemId) {
  _internalId = internalId;
  // The first item is shown directly, without the delay and hooks that later changes go through.
  Show(itemId);
  _itemListener = Zorbel::Data::OnNotify<std::string>(this, &Building::OnBuildingChanged);
  _model->AllBuildings.RegisterOnChange(_internalId, _itemListener);
}

void Building::OnDestroy() {
  if (_model == nullptr) return;
  _model->IsDraggingBuilding.UnRegisterOnChange(_dragListener);
  // The model may already have dropped this entry, for instance when an empty item id led to the
  // destruction.
  if (_model->AllBuildings.ContainsKey(_internalId))
    _model->AllBuildings.UnRegisterOnChange(_internalId, _itemListener);
  // Another building may have taken the block in the meantime, and its claim must stay.
  if (_block && _block->GetBuilding() == this) _block->ClearBuilding();
}

void Building::Show(const std::string& itemId) {
  _itemId = itemId;
  if (_spriteRenderer && VisualOf) _spriteRenderer->sprite = VisualOf(itemId);
}

Block* Building::TouchingBlock() const {
  // The home block is the answer when no live block is being touched.
  Block* best = _block;
  float bestDistance = std::numeric_limits<float>::max();
  const Vector3 here = transform().position();
  for (const auto& touched : _touchBlocks) {
    GameObject* object = touched.Get();
    if (object == nullptr) continue;
    const Vector3 there = object->transform().position();
    const float dx = there.x - here.x, dy = there.y - here.y, dz = there.z - here.z;
    // The squared distance is enough for comparing: offsets of 1 and 0.5 give 1 and 0.25, and the
    // nearer block still wins.
    const float distance = dx * dx + dy * dy + dz * dz;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = object->GetComponent<Block>();
    }
  }
  return best;
}

void Building::GlideTo(Vector3 local) {
  _glideFrom = transform().localPosition();
  _glideTo = local;
  _glideLeft = _glideTime;
  // With no glide time the building snaps into place, and Update has nothing left to do.
  if (_glideTime <= 0.0f) transform().SetLocalPosition(local);
}

void Building::Update() {
  if (_glideLeft <= 0.0f || _isDraggingThis) return;
  _glideLeft = std::max(0.0f, _glideLeft - Time::deltaTime());
  const float t = _glideTime > 0.0f ? 1.0f - _glideLeft / _glideTime : 1.0f;
  // Eases out, fast at first and slow at the end: halfway through the time (t = 0.5) the building
  // has covered 0.75 of the way.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  transform().SetLocalPosition({_glideFrom.x + (_glideTo.x - _glideFrom.x) * eased,
                                _glideFrom.y + (_glideTo.y - _glideFrom.y) * eased,
                                _glideFrom.z + (_glideTo.z - _glideFrom.z) * eased});
}

// --- pointer ---

void Building::OnBeginDrag(PointerEventData& e) {
  // Placeholders cannot be dragged, and a second pointer cannot take over a drag in progress.
  if (Level() <= 0 || _dragPointer != NO_POINTER) return;
  HookBuildingDragStart.Invoke(&gameObject());
  // The flag is set by PlayerIsDragStateChanged if a hook handler starts the drag in the model
  // during Invoke. If none does, the pointer is not bound and the building stays put.
  if (_isDraggingThis) {
    _dragPointer = e.pointerId;
    FollowPointer(e.position);
  }
}

void Building::OnDrag(PointerEventData& e) {
  if (_isDraggingThis && e.pointerId == _dragPointer) FollowPointer(e.position);
}

void Building::OnEndDrag(PointerEventData& e) {
  if (!_isDraggingThis || e.pointerId != _dragPointer) return;
  // Only the hook is chosen here; the drag state is cleared when the model's drag flag turns
  // false.
  if (_isTouchingDelete) {
    HookBuildingDelete.Invoke(&gameObject());
  } else {
    HookBuildingDragStop.Invoke(&gameObject());
  }
}

void Building::OnPointerClick(PointerEventData&) {
  if (Level() == 0 && _block != nullptr && _block->State() == BlockState::UNLOCKED_OCCUPIED) {
    HookPlaceholderTapped.Invoke(&gameObject());
  }
}

void Building::FollowPointer(Vector2 screen) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return;
  const Vector3 current = transform().position();
  // The depth is measured from the camera so that the point lands in the building's own plane:
  // with the building at z 0 and the camera at z -10 it is 10.
  const float depth = current.z - camera->transform().position().z;
  const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
  transform().SetPosition({world.x, world.y, current.z});
}

// --- drag state of the park ---

void Building::PlayerIsDragStateChanged(const bool& isDragging) {
  const bool sameItem = !_model->DraggingBuildingItemId.empty() && _model->DraggingBuildingItemId == _itemId;
  if (isDragging) {
    // Each initialised building hears the flag, so the dragged one recognises itself by its
    // object. BuildingDragged and DraggingBuildingItemId must therefore be set before the flag
    // turns true.
    if (_model->BuildingDragged.Value() == &gameObject()) {
      _isDraggingThis = true;
      // Cancels a glide still under way, which would otherwise resume after the drop and pull the
      // building off.
      _glideLeft = 0.0f;
    } else if (sameItem && _block) {
      // Another building with the same item id marks its block as a place to merge.
      _block->SetMergeable(true);
    }
    return;
  }
  if (_isDraggingThis) {
    _isDraggingThis = false;
    _dragPointer = NO_POINTER;
    // IsValidDrop must be settled before the flag turns false. An invalid drop glides back to the
    // home block; after a valid one the position is left to the code that handled the drop.
    if (!_model->IsValidDrop && _block) {
      _hookBuildingOnDroppedInvalid.Invoke(&gameObject());
      GlideTo(_block->_buildingOffset);
    }
    if (_previousTouchingBlock && _previousTouchingBlock->IsHover) _previousTouchingBlock->SetHover(false);
    _previousTouchingBlock = nullptr;
  } else if (_block && _block->IsMergeable) {
    _block->SetMergeable(false);
  }
}

void Building::OnBuildingChanged(const std::string& itemId) {
  if (_block && _block->IsMergeable) _block->SetMergeable(false);
  if (itemId.empty()) {
    // Frees the block right away instead of leaving it occupied until OnDestroy runs.
    if (_block && _block->GetBuilding() == this) _block->ClearBuilding();
    scene().Destroy(gameObject());
    return;
  }
  const auto parts = ParkIds::Split(itemId);
  // Level 1 does not come from a merge of lower buildings here, so it skips the upgrade hook; the
  // delayed appearance below still follows.
  if (parts && parts->Level != 1) _hookBuildingOnCombineUpgrade.Invoke();
  StartCoroutine(UpgradeAfterDelay(itemId));
}

// Takes the id by value, because the routine goes on after the notification that passed the
// reference has returned.
FrameRoutine Building::UpgradeAfterDelay(std::string itemId) {
  co_await WaitForSeconds{_mergeDelay};
  if (itemId != _itemId) Show(itemId);
  _hookBuildingOnCombineAppear.Invoke();
}

// --- contacts ---

void Building::OnTriggerEnter2D(BoxCollider2D& other) {
  GameObject& object = other.gameObject();
  if (object.CompareTag(DELETE_TAG)) {
    _isTouchingDelete = true;
    return;
  }
  if (!object.CompareTag(Block::TAG)) return;
  // Compared by object, so a block reported twice is kept once.
  const bool known = std::any_of(_touchBlocks.begin(), _touchBlocks.end(),
                                 [&](const auto& touched) { return touched.Get() == &object; });
  if (!known) _touchBlocks.emplace_back(object);
  LightNearest();
}

void Building::LightNearest() {
  Block* nearest = TouchingBlock();
  if (nearest == nullptr || nearest == _previousTouchingBlock) return;
  const bool free = !nearest->IsOccupied() && nearest->State() == BlockState::UNLOCKED;
  // Besides free land, the building's own block may light up, but only while the building is being
  // dragged: that is where it can be put back.
  if (!free && !(_isDraggingThis && nearest == _block)) return;
  if (_previousTouchingBlock && _previousTouchingBlock->IsHover) _previousTouchingBlock->SetHover(false);
  _previousTouchingBlock = nearest;
  nearest->SetHover(true);
}

void Building::OnTriggerExit2D(BoxCollider2D& other) {
  GameObject& object = other.gameObject();
  if (object.CompareTag(DELETE_TAG)) {
    _isTouchingDelete = false;
    return;
  }
  if (!object.CompareTag(Block::TAG)) return;
  // Also clears out entries whose object has since been destroyed.
  std::erase_if(_touchBlocks, [&](const auto& touched) { return touched.Get() == &object || !touched; });
  Block* block = object.GetComponent<Block>();
  if (block && block == _previousTouchingBlock && block->IsHover) block->SetHover(false);
}
