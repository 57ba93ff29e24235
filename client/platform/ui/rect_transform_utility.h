#pragma once
// Conversions between screen points and UI rectangles. A null camera stands for an overlay canvas,
// whose world space is screen space.
#include "platform/math_types.h"

namespace Zorbel::Platform {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  // The world point on the rectangle's plane under a screen point.
  static Vector3 ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera);
  // The point in the rectangle's local space under a screen point. Always succeeds for the 2D
  // cameras of this engine (the answer is kept for callers written against toolkits where it fails).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                 Vector2& local);
  // Whether the screen point lies inside the rectangle (lower and left edges inclusive).
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
};

}  // namespace Zorbel::Platform
