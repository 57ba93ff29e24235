#pragma once
// An orthographic camera looking down the z axis at the 2D world. It draws the objects whose layer is
// in its culling mask, into its viewport rectangle of the screen, in order of depth (lowest first).
//
// Screen points are pixels with (0, 0) at the lower-left corner of the screen and y growing upwards;
// a screen point's z is the distance in front of the camera. Cameras do not rotate.
#include "platform/component.h"
#include "platform/graphics/color.h"
#include "platform/graphics/screen.h"
#include "platform/math_types.h"

#include <cstdint>
#include <vector>

namespace Zorbel::Platform {

class Camera : public Component {
 public:
  enum class ClearFlags : int32_t { SolidColor = 0, Nothing = 1 };

  Camera();
  ~Camera() override;

  // Half the visible height in world units.
  float orthographicSize = 5.0f;
  // Cameras draw from the lowest depth to the highest.
  float depth = 0.0f;
  // Bit n set: objects on layer n are drawn (and hit by pointers).
  uint32_t cullingMask = 0xFFFFFFFFu;
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // The viewport as fractions of the screen.
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};

  // The first enabled camera on an active object of the scene tagged "MainCamera" (else nullptr).
  static Camera* main(const Scene& scene);
  // The same in the scene of the current engine (main thread; nullptr without an engine).
  static Camera* main();

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Whether objects on this layer (0..31) are drawn by this camera.
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // The world rectangle the camera shows.
  Rect WorldBounds() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
};

}  // namespace Zorbel::Platform
