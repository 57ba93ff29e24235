/*
 * Maintains the scene's list of enabled cameras and converts points between world, viewport and
 * screen pixels. Screen conversions go through viewport coordinates, where the visible area spans
 * 0 to 1 on both axes. The visible size comes from orthographicSize and the pixel aspect; of the
 * transform only the position is read.
 */
#include "platform/world/camera.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"

#include <algorithm>

namespace Zorbel::Platform {

Camera::Camera() = default;

// Covers destruction without a preceding OnDisable; the scene list holds raw pointers.
Camera::~Camera() { std::erase(scene()._cameras, this); }

void Camera::OnEnable() {
  auto& cameras = scene()._cameras;
  // The list keeps the order of enabling, so a camera that is switched off and on again moves
  // behind the others when main searches.
  if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnDisable() { std::erase(scene()._cameras, this); }

Camera* Camera::main(const Scene& scene) {
  for (Camera* camera : scene.cameras()) {
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  return engine ? main(engine->scene()) : nullptr;
}

Rect Camera::pixelRect() const {
  auto w = static_cast<float>(engine().screen().width());
  auto h = static_cast<float>(engine().screen().height());
  // On a 1920 by 1080 screen, a rect of {0.5, 0, 0.5, 1} gives {960, 0, 960, 1080}.
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
  Rect p = pixelRect();
  // A viewport without height counts as square, which avoids dividing by zero.
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 eye = transform().position();
  float halfHeight = orthographicSize;
  float halfWidth = orthographicSize * aspect();
  // The eye sits at 0.5. With orthographicSize 5 and aspect 2 the view is 20 wide, so a point 5 to
  // the right of the eye gives 0.75. A view without extent maps to the centre.
  float vx = halfWidth != 0 ? (world.x - eye.x) / (2 * halfWidth) + 0.5f : 0.5f;
  float vy = halfHeight != 0 ? (world.y - eye.y) / (2 * halfHeight) + 0.5f : 0.5f;
  return {vx, vy, world.z - eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Vector3 eye = transform().position();
  float halfHeight = orthographicSize;
  float halfWidth = orthographicSize * aspect();
  // Inverse of WorldToViewportPoint: 0.75 in that view leads back to 5 right of the eye.
  return {eye.x + (viewport.x - 0.5f) * 2 * halfWidth, eye.y + (viewport.y - 0.5f) * 2 * halfHeight,
          eye.z + viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Rect p = pixelRect();
  float vx = p.width > 0 ? (screen.x - p.x) / p.width : 0.5f;
  float vy = p.height > 0 ? (screen.y - p.y) / p.height : 0.5f;
  return ViewportToWorldPoint({vx, vy, screen.z});
}

Rect Camera::WorldBounds() const {
  Vector3 eye = transform().position();
  float halfHeight = orthographicSize;
  float halfWidth = orthographicSize * aspect();
  return {eye.x - halfWidth, eye.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

}  // namespace Zorbel::Platform
