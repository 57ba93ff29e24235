/*
 * Keeps UI elements and world objects in line by passing positions through screen space. The view
 * camera converts between world and screen, while the canvas's own camera, or none for an overlay,
 * converts between screen and canvas. Repositioning looks up what it needs on each call, so it
 * does not depend on Start having run.
 */
#include "presentation/screen_anchors.h"

#include "foundation/zb_log.h"
#include "platform/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform_utility.h"

namespace Zorbel::Screen {
namespace {

// The camera that draws the canvas above `object` (none for an overlay canvas).
const Platform::Camera* CanvasCamera(const Platform::Component& element) {
  auto* canvas = element.GetComponentInParent<Platform::Canvas>();
  if (canvas == nullptr || canvas->renderMode == Platform::Canvas::RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas->GetCamera();
}

}  // namespace

Platform::Camera* UIAnchorToWorld::ViewCamera() {
  // Once found, the camera is kept; while there is no main camera, each call looks again.
  if (_camera == nullptr) _camera = Platform::Camera::main();
  return _camera;
}

void UIAnchorToWorld::Start() {
  ViewCamera();
  if (!_worldAnchor) Base::ZbLog::Warning(name() + "'s world anchor not found.");
  if (_lockOnStart) HoldAnchor();
}

void UIAnchorToWorld::OnEnable() {
  RepositionUIElement();
  // Disabling ends a hold, so a locked anchor takes it up again on each enable.
  if (_lockOnStart) HoldAnchor();
}

void UIAnchorToWorld::RepositionUIElement() {
  Platform::GameObject* anchor = _worldAnchor.Get();
  if (anchor == nullptr) {
    Base::ZbLog::Warning(name() + "'s world anchor not found.");
    return;
  }
  Platform::Camera* camera = ViewCamera();
  if (camera == nullptr) return;
  // The offset is added before projection because it is in world units, not pixels.
  const Platform::Vector3 screen = camera->WorldToScreenPoint(anchor->transform().position() + _anchorOffSet);
  auto* rect = GetComponent<Platform::RectTransform>();
  if (rect == nullptr) return;
  const Platform::Vector3 world =
      Platform::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screen.xy(), CanvasCamera(*this));
  transform().SetPosition(world);
}

void WorldAnchorToUI::Start() {
  if (_camera == nullptr) _camera = Platform::Camera::main();
  if (!_uiAnchor) Base::ZbLog::Warning(name() + "'s UI anchor not found.");
}

void WorldAnchorToUI::RepositionWorldObject() {
  Platform::RectTransform* anchor = _uiAnchor.Get();
  if (anchor == nullptr) {
    Base::ZbLog::Warning(name() + "'s UI anchor not found.");
    return;
  }
  // Tried again here, as Start may not have run yet or may have found no main camera.
  if (_camera == nullptr) _camera = Platform::Camera::main();
  if (_camera == nullptr) return;
  const Platform::Vector2 screen =
      Platform::RectTransformUtility::WorldToScreenPoint(CanvasCamera(*anchor), anchor->transform().position());
  Platform::Vector3 world = _camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f}) + _anchorOffSet;
  // The depth is the object's own, taken once: adding the offset to the current depth would move
  // a held object further every frame.
  if (!_depth) _depth = transform().position().z;
  // This replaces the z computed above. With a depth of 5 and an offset of 2 it gives 7 every
  // frame; reading the current depth each time would give 7, 9, 11.
  world.z = *_depth + _anchorOffSet.z;
  transform().SetPosition(world);
}

}  // namespace Zorbel::Screen
