#pragma once
// What every screen of the game stands on: a main camera clearing to the layout's backdrop colour, a
// canvas scaled from the layout's design size so that the whole portrait design stays on screen
// whatever the window's shape, a plain backdrop ("Backdrop") filling the canvas, and the design's
// frame ("Screen", the design size, centred) that the screen's elements are placed in.
#include "platform/component.h"
#include "scenes/screen_layout.h"

namespace Zorbel::Platform {
class CanvasScaler;
class GameObject;
class Scene;
}  // namespace Zorbel::Platform

namespace GameScenes {

// Keeps the whole design size visible: scales by width on screens narrower than the design and by
// height on wider ones (the rest of the screen shows the backdrop).
class FitDesignToScreen : public Zorbel::Platform::Component {
 public:
  void Fit();

 protected:
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
};

struct ScreenFrame {
  Zorbel::Platform::GameObject* Canvas = nullptr;
  // The design-sized frame for the screen's elements.
  Zorbel::Platform::GameObject* Frame = nullptr;
};

// Builds the camera, the canvas, its backdrop (the layout's element "Backdrop") and the frame.
ScreenFrame BuildScreenFrame(Zorbel::Platform::Scene& scene, const ScreenLayout& layout);

}  // namespace GameScenes
