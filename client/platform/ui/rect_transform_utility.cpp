/*
 * Takes a screen point through the world into a rectangle's local space, where the hit test is a
 * plain bounds check. The camera passed in must be the one that draws the rectangle's canvas.
 */
#include "platform/ui/rect_transform_utility.h"

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/camera.h"

namespace Zorbel::Platform {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

Vector3 RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                                 const Camera* camera) {
  float planeZ = rect.transform().position().z;
  if (!camera) return {screen.x, screen.y, planeZ};
  // Depth is the z distance from the camera to the rectangle's pivot, so the point lands on the
  // plane at that z.
  float depth = planeZ - camera->transform().position().z;
  return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
  // Without this, a parent resized since the last layout pass would leave the transform at its old
  // place.
  rect.Refresh();
  local = rect.transform().InverseTransformPoint(ScreenPointToWorldPointInRectangle(rect, screen, camera)).xy();
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
  Vector2 local;
  ScreenPointToLocalPointInRectangle(rect, screen, camera, local);
  // Both the point and rect() have the pivot as origin, so the element's position and scale are
  // already accounted for.
  return rect.rect().Contains(local);
}

}  // namespace Zorbel::Platform
