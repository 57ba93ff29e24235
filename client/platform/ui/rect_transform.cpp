/*
 * Keeps a rectangle's anchors, pivot and size in step with the object's Transform. The anchored
 * position is not stored: it is the local position minus a reference point computed from the
 * parent's rectangle. Refresh compares that point with the one last applied and shifts the
 * transform when it has moved, while the setters write the transform and the bookkeeping together.
 * Sizes are worked out on demand up the parent chain, so a parent's resize reaches its children's
 * sizes at once, but their positions only at their next Refresh.
 */
#include "platform/ui/rect_transform.h"

#include "platform/game_object.h"

namespace Zorbel::Platform {

namespace {
Vector2 LerpEach(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

RectTransform* RectTransform::parentRect() const {
  GameObject* parent = gameObject().parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// The result is in the parent's local space, whose origin is the parent's pivot. For a 200-wide
// parent with a centre pivot p.x is -100, so a fraction of 0.5 gives 0 and a fraction of 0 gives
// -100.
Vector2 RectTransform::ParentReference() const {
  RectTransform* parent = parentRect();
  if (!parent) return {};
  Rect p = parent->rect();
  Vector2 fraction = LerpEach(_anchorMin, _anchorMax, _pivot);
  return {p.x + p.width * fraction.x, p.y + p.height * fraction.y};
}

void RectTransform::Refresh() const {
  Vector2 reference = ParentReference();
  const Transform* parent = transform().parent();
  Vector3 local = transform().localPosition();
  if (_hasReference && !(reference == _appliedReference)) {
    // Same parent resized, or a new parent while the local position is untouched (a move that kept
    // the local values): keep the anchored position. A new parent with a new local position (the
    // world position was kept, or the caller placed it) keeps that local position.
    bool keepAnchored = parent == _referenceParent || local.xy() == _appliedLocal;
    if (keepAnchored) {
      // If the reference goes from 0 to 50, a local x of 10 becomes 60 and the anchored x stays
      // 10.
      local.x += reference.x - _appliedReference.x;
      local.y += reference.y - _appliedReference.y;
      transform().SetLocalPosition(local);
    }
  }
  // Recorded even when nothing moved, so a position set directly on the transform becomes the new
  // baseline.
  _appliedReference = reference;
  _appliedLocal = local.xy();
  _referenceParent = parent;
  _hasReference = true;
}

Vector2 RectTransform::anchoredPosition() const {
  Refresh();
  return transform().localPosition().xy() - _appliedReference;
}

void RectTransform::ApplyAnchoredPosition(Vector2 anchored) {
  Vector2 reference = ParentReference();
  Vector3 local = transform().localPosition();
  transform().SetLocalPosition({reference.x + anchored.x, reference.y + anchored.y, local.z});
  _appliedReference = reference;
  _appliedLocal = {reference.x + anchored.x, reference.y + anchored.y};
  _referenceParent = transform().parent();
  _hasReference = true;
}

void RectTransform::SetAnchoredPosition(Vector2 value) { ApplyAnchoredPosition(value); }

void RectTransform::SetAnchorMin(Vector2 value) { SetAnchors(value, _anchorMax); }
void RectTransform::SetAnchorMax(Vector2 value) { SetAnchors(_anchorMin, value); }

// The anchored position is taken against the old anchors and applied against the new ones, so the
// element moves with its reference. Under a 200-wide parent, going from anchors 0.5 to 0 takes a
// local x of 10 to -90.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Vector2 anchored = anchoredPosition();
  _anchorMin = min;
  _anchorMax = max;
  ApplyAnchoredPosition(anchored);
}

void RectTransform::SetPivot(Vector2 value) {
  Vector2 anchored = anchoredPosition();
  _pivot = value;
  ApplyAnchoredPosition(anchored);
}

// The reference point does not depend on this element's own size, so the transform needs no
// update.
void RectTransform::SetSizeDelta(Vector2 value) { _sizeDelta = value; }

Rect RectTransform::rect() const {
  Vector2 parentSize;
  if (RectTransform* parent = parentRect()) parentSize = parent->rect().size();
  // With a 400-wide parent, anchors 0 to 1 and a sizeDelta of -20 the width is 380; with equal
  // anchors the parent's size drops out.
  float width = parentSize.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x;
  float height = parentSize.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y;
  return {-_pivot.x * width, -_pivot.y * height, width, height};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 parentSize;
  if (RectTransform* parent = parentRect()) parentSize = parent->rect().size();
  if (axis == Axis::Horizontal) {
    _sizeDelta.x = size - parentSize.x * (_anchorMax.x - _anchorMin.x);
  } else {
    _sizeDelta.y = size - parentSize.y * (_anchorMax.y - _anchorMin.y);
  }
}

void RectTransform::NotifyIfResized() {
  Vector2 now = rect().size();
  bool changed = _sizeKnown && !(now == _notifiedSize);
  // Stored before the listeners run, so a resize made by a listener is noticed at the next call.
  _notifiedSize = now;
  _sizeKnown = true;
  if (!changed) return;
  const auto& components = gameObject().components();
  // Indexing and re-reading the size keep the loop valid if a listener adds a component.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (auto* listener = dynamic_cast<IRectTransformDimensionsChange*>(c); listener && c->isActiveAndEnabled()) {
      listener->OnRectTransformDimensionsChange();
    }
  }
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Brings only this element up to date; the ancestors' transforms are used as they stand, so
  // after a resize they must be refreshed first.
  Refresh();
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
          t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

}  // namespace Zorbel::Platform
