#pragma once
// A scroll area: dragging moves its content inside the viewport (horizontally, vertically or both),
// kept inside the viewport's edges when clamped, gliding on with inertia after a flick. The viewport
// is usually clipped with a RectMask2D.
#include "platform/graphics/screen.h"
#include "platform/math_types.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"
#include "platform/weak_ref.h"

#include <cstdint>

namespace Zorbel::Platform {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType : int32_t { Unrestricted = 0, Clamped = 1 };

  WeakRef<RectTransform> content;
  // The visible area (this object's rectangle when not set).
  WeakRef<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  // The fraction of velocity kept after one second.
  float decelerationRate = 0.135f;
  // Called with the normalized position whenever the content moves.
  UIEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return _velocity; }
  void StopMovement() { _velocity = {}; }
  // 0 shows the content's left / bottom end, 1 its right / top end (0 when the content fits).
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, normalizedPosition().y}); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({normalizedPosition().x, value}); }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  // The content's rectangle in the viewport's local space.
  Rect ContentInView() const;
  // How far the content must move to sit inside the viewport (zero when it does).
  Vector2 ClampOffset(Vector2 proposedMove) const;
  void MoveContent(Vector2 delta);
  bool PointerInView(const PointerEventData& e, Vector2& local) const;

  bool _dragging = false;
  Vector2 _lastLocal;
  Vector2 _velocity;
};

}  // namespace Zorbel::Platform
