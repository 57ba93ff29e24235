#pragma once
// The fitters that keep the game's 9 : 16 design whole on any screen (ScreenSetUp).
//
// CamScreenFitter (on a camera): at start it remembers the camera's position and sets its
// orthographic size to AdjustedCamSize; every frame it refits when the screen changed and aligns
// when the size changed. AlignCamera: TOP moves the camera down by (AdjustedCamSize −
// DefaultCamSize) from the remembered position, so its top edge stays where the design put it;
// BOTTOM moves it up by the same, holding the bottom edge; other alignments leave it centred.
//
// UIScreenFitter (on a canvas with a CanvasScaler): matches the height (1) when the screen is wider
// than the design, else the width (0), at start and whenever the canvas rectangle changes size. It
// also looks at the screen every frame, so it follows a resize where no layout pass runs (headless).
// A change of the match lays the canvas out again at once.
#include <cstdint>

#include "platform/component.h"
#include "platform/math_types.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/camera.h"
#include "presentation/screen_set_up.h"

namespace Zorbel::Screen {

enum class CameraAlignment : int32_t { NONE = 0, LEFT = 1, RIGHT = 2, TOP = 3, BOTTOM = 4 };

class CamScreenFitter : public Platform::Component {
 public:
  // Must outlive the fitter.
  const ScreenSetUp* _screenSetUp = nullptr;
  CameraAlignment _cameraAlignment = CameraAlignment::NONE;
  // The camera on the same object when not set.
  Platform::Camera* _camera = nullptr;

  void ResizeCamera();
  void AlignCamera();

 protected:
  void Start() override;
  void Update() override;

 private:
  Platform::Vector3 _cameraOriginalPos;
  ScreenChangeTracker _seen;
};

class UIScreenFitter : public Platform::Component, public Platform::IRectTransformDimensionsChange {
 public:
  const ScreenSetUp* _screenSetUp = nullptr;
  // The scaler on the same object when not set.
  Platform::CanvasScaler* _canvasScaler = nullptr;

  void UpdateCanvasScaler();
  // Lays out every canvas of the scene now.
  void ForceRedraw();
  void OnRectTransformDimensionsChange() override { UpdateCanvasScaler(); }

 protected:
  void Start() override { UpdateCanvasScaler(); }
  void Update() override;

 private:
  ScreenChangeTracker _seen;
};

// Keeps its rectangle on the device's safe area: anchors = safe area / screen size, on enable and
// whenever its rectangle changes size.
class UISafeArea : public Platform::Component, public Platform::IRectTransformDimensionsChange {
 public:
  void UpdateAnchors(const Platform::Rect& safeArea);
  void OnRectTransformDimensionsChange() override;

 protected:
  void OnEnable() override;
};

}  // namespace Zorbel::Screen
