/*
 * Scrolls a content rectangle inside a viewport by dragging, by gliding after release or by a set
 * position. All three end in MoveContent, which limits the move through ClampOffset, shifts the
 * content's anchored position and reports the new normalized position. Measurements are made in
 * the viewport's local space, and the content's bounds are taken afresh each time. OnBeginDrag
 * opens a drag, OnDrag builds up the velocity, and LateUpdate spends it once OnEndDrag has closed
 * the drag.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

RectTransform* ScrollRect::View() const {
  if (RectTransform* view = viewport.Get()) return view;
  return GetComponent<RectTransform>();
}

Rect ScrollRect::ContentInView() const {
  RectTransform* c = content.Get();
  RectTransform* view = View();
  if (!c || !view) return {};
  auto corners = c->GetWorldCorners();
  Vector3 a = view->transform().InverseTransformPoint(corners[0]);
  Vector3 b = view->transform().InverseTransformPoint(corners[2]);
  // Corners 0 and 2 are opposite, and taking min and max keeps the size positive when the content
  // is mirrored.
  return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Returns the correction to add to `move`, tested on the content as if already moved. With a view
// of 0 to 100 and content of 0 to 300, a move of 20 would open a gap on the left, so the offset is
// -20.
Vector2 ScrollRect::ClampOffset(Vector2 move) const {
  RectTransform* view = View();
  if (!view || movementType == MovementType::Unrestricted) return {};
  Rect v = view->rect();
  Rect c = ContentInView();
  c.x += move.x;
  c.y += move.y;
  Vector2 offset;
  // Content larger than the view must cover it; smaller content stays at the left / top edge.
  if (c.width > v.width) {
    if (c.xMin() > v.xMin())
      offset.x = v.xMin() - c.xMin();
    else if (c.xMax() < v.xMax())
      offset.x = v.xMax() - c.xMax();
  } else {
    offset.x = v.xMin() - c.xMin();
  }
  if (c.height > v.height) {
    if (c.yMax() < v.yMax())
      offset.y = v.yMax() - c.yMax();
    else if (c.yMin() > v.yMin())
      offset.y = v.yMin() - c.yMin();
  } else {
    offset.y = v.yMax() - c.yMax();
  }
  return offset;
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* c = content.Get();
  RectTransform* view = View();
  if (!c || !view) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Vector2 fix = ClampOffset(delta);
  delta += fix;
  // Locked axes are cleared again because the clamp can ask for a correction on them too.
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  if (delta.x == 0 && delta.y == 0) return;
  // The delta is in viewport space; the content moves in its parent's space.
  Vector3 worldDelta = view->transform().TransformVector({delta.x, delta.y, 0});
  Transform* parent = c->transform().parent();
  Vector3 localDelta = parent ? parent->InverseTransformVector(worldDelta) : worldDelta;
  c->SetAnchoredPosition(c->anchoredPosition() + localDelta.xy());
  onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* view = View();
  if (!view || !content) return {};
  Rect v = view->rect();
  Rect c = ContentInView();
  // With a view of 0 to 100 and content from -50 to 250, x is 50 / 200 = 0.25. 0 shows the left or
  // bottom end and 1 the right or top; content that fits gives 0, which also avoids dividing by
  // zero.
  float x = c.width > v.width ? (v.xMin() - c.xMin()) / (c.width - v.width) : 0.0f;
  float y = c.height > v.height ? (v.yMin() - c.yMin()) / (c.height - v.height) : 0.0f;
  return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  RectTransform* view = View();
  if (!view || !content) return;
  Rect v = view->rect();
  Rect c = ContentInView();
  Vector2 delta;
  // Inverts normalizedPosition: 0.25 with 200 units of overflow puts the content's left edge 50
  // before the view's. MoveContent then limits values outside 0 to 1, unless movement is
  // unrestricted.
  if (c.width > v.width) delta.x = (v.xMin() - value.x * (c.width - v.width)) - c.xMin();
  if (c.height > v.height) delta.y = (v.yMin() - value.y * (c.height - v.height)) - c.yMin();
  MoveContent(delta);
}

// False only when there is no viewport rectangle; a point outside it still converts, so a drag
// carries on past the edge.
bool ScrollRect::PointerInView(const PointerEventData& e, Vector2& local) const {
  RectTransform* view = View();
  if (!view) return false;
  Canvas* canvas = GetComponentInParent<Canvas>();
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *view, e.position, canvas ? canvas->rootCanvas()->GetCamera() : nullptr, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled()) return;
  Vector2 local;
  if (!PointerInView(e, local)) return;
  _dragging = true;
  _velocity = {};
  _lastLocal = local;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!_dragging) return;
  Vector2 local;
  if (!PointerInView(e, local)) return;
  Vector2 step = local - _lastLocal;
  // Follows the pointer even while the content is held at an edge, so pulling back moves it at
  // once.
  _lastLocal = local;
  MoveContent(step);
  float dt = engine().clock().unscaledDeltaTime();
  if (dt > 0) {
    Vector2 now = step / dt;
    // Smooths the speed over frames: at dt 0.02 the new sample weighs 0.2, and from 0.1 seconds up
    // it replaces the old value.
    _velocity = Vector2::Lerp(_velocity, now, std::min(1.0f, dt * 10));
  }
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != 0) return;
  _dragging = false;
}

void ScrollRect::LateUpdate() {
  if (_dragging || !inertia) {
    if (!inertia) _velocity = {};
    return;
  }
  // Below 1 unit per second on both axes the glide ends, since the decay alone would never reach
  // zero.
  if (std::fabs(_velocity.x) < 1 && std::fabs(_velocity.y) < 1) {
    _velocity = {};
    return;
  }
  float dt = engine().clock().unscaledDeltaTime();
  if (dt <= 0) return;
  MoveContent(_velocity * dt);
  // decelerationRate is the share of speed left after one second, and the power makes it
  // independent of frame rate: a rate of 0.25 over half a second leaves half.
  _velocity = _velocity * std::pow(decelerationRate, dt);
  // Hitting an edge stops the glide along that axis.
  Vector2 fix = ClampOffset({});
  if (fix.x != 0) _velocity.x = 0;
  if (fix.y != 0) _velocity.y = 0;
}

}  // namespace Zorbel::Platform
