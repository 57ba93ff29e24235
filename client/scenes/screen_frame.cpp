/*
 * Builds the shared base of a screen and keeps its scale right as the window changes.
 * BuildScreenFrame makes the camera, then the canvas, fits and lays it out, and only then adds the
 * backdrop and the frame under it. FitDesignToScreen runs the same fit on Awake and on each
 * Update, so a resized window is picked up without an event.
 */
#include "scenes/screen_frame.h"

#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_factory.h"
#include "platform/world/camera.h"

namespace GameScenes {

using namespace Zorbel::Platform;

void FitDesignToScreen::Fit() {
  auto* scaler = GetComponent<CanvasScaler>();
  if (scaler == nullptr || engine().screen().width() <= 0 || engine().screen().height() <= 0) return;
  const Vector2 design = scaler->referenceResolution;
  const float screenAspect =
      static_cast<float>(engine().screen().width()) / static_cast<float>(engine().screen().height());
  // With a 1080 x 1920 design (0.5625), a 1920 x 1080 window (1.78) gives 1, so height sets the
  // scale and the design takes 607.5 pixels of the width. An equal aspect gives 0, where both axes
  // agree anyway.
  scaler->matchWidthOrHeight = screenAspect > design.x / design.y ? 1.0f : 0.0f;
}

ScreenFrame BuildScreenFrame(Scene& scene, const ScreenLayout& layout) {
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<Camera>().backgroundColor = layout.BackdropColour();

  Canvas& canvas = UiFactory::MakeCanvas(scene, "Canvas", layout.ReferenceResolution());
  canvas.gameObject().AddComponent<FitDesignToScreen>().Fit();
  canvas.UpdateLayout();

  const LayoutElement& backdrop = layout.Element("Backdrop");
  Image& image = UiFactory::MakeStretched(scene, canvas.gameObject(), "Backdrop").gameObject().AddComponent<Image>();
  if (!backdrop.sprite.empty()) image.sprite = &scene.engine().assets().sprites().Get(backdrop.sprite);
  if (backdrop.colour) image.color = *backdrop.colour;
  image.raycastTarget = false;

  GameObject& frame =
      UiFactory::MakeRect(scene, canvas.gameObject(), "Screen", layout.ReferenceResolution()).gameObject();
  return {&canvas.gameObject(), &frame};
}

}  // namespace GameScenes
