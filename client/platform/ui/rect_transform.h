#pragma once
// The rectangle of a UI element: anchors in its parent's rectangle, a pivot, a size and an anchored
// position. It drives its object's Transform: the transform's local position is the pivot's place in
// the parent's space, so everything that reads transforms (world points, re-parenting, scale) sees
// UI elements like any other object.
//
// Terms (as in common UI toolkits):
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent rectangle
//   pivot                the point of this rectangle (fractions of its size) the position refers to
//   sizeDelta            size minus the anchor box's size (the size itself when both anchors match)
//   anchoredPosition     the pivot's offset from the anchor reference point (the anchor box point
//                        at the pivot's fractions)
// The anchored position is kept when the parent changes size (the element follows its anchors), when
// anchors, pivot or size are set, and when the element moves to another parent keeping its local
// values (SetParent with worldPositionStays false). Setting the transform's local position directly
// (also by a re-parenting that keeps the world position) moves the anchored position with it. A rectangle with no
// parent rectangle (a canvas root or a stray element) has a zero-sized parent at its parent's origin.
#include "platform/component.h"
#include "platform/graphics/screen.h"
#include "platform/math_types.h"

#include <array>

namespace Zorbel::Platform {

// Implemented by components that react when the rectangle of their object changes size (a canvas
// that follows the screen, a safe-area panel). The canvas's layout pass calls it once per change.
class IRectTransformDimensionsChange {
 public:
  virtual ~IRectTransformDimensionsChange() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public Component {
 public:
  enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 value);
  Vector2 anchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 value);
  // Both anchors at once (a single point when min == max).
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return _pivot; }
  void SetPivot(Vector2 value);
  Vector2 sizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 value);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 value);

  // The rectangle in local space: from -pivot * size to (1 - pivot) * size.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Sets the size along one axis, keeping the anchors (sizeDelta changes).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Corners in world space in the order bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The rectangle of the parent object, or nullptr.
  RectTransform* parentRect() const;

  // Re-reads the parent's rectangle so that the element keeps its anchored position after the parent
  // changed size. The layout pass calls it for every element, parents first; the getters above call
  // it too, so a value read is always current.
  void Refresh() const;
  // Tells the object's IRectTransformDimensionsChange components when the size differs from the
  // size at the last call (the first call only records it). Called by the layout pass.
  void NotifyIfResized();

 private:
  Vector2 ParentReference() const;
  void ApplyAnchoredPosition(Vector2 anchored);

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100.0f, 100.0f};
  // The parent reference point the transform's local position was last matched to.
  mutable Vector2 _appliedReference;
  mutable Vector2 _appliedLocal;  // the local position (x, y) at that time
  mutable const Transform* _referenceParent = nullptr;
  mutable bool _hasReference = false;
  Vector2 _notifiedSize;
  bool _sizeKnown = false;
};

}  // namespace Zorbel::Platform
