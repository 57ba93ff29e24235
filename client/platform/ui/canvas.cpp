/*
 * Fits screen-space root canvases to the screen or a camera's view, then lays out the objects
 * below them. ForceUpdateCanvases finds the topmost enabled canvas on each active branch and calls
 * UpdateLayout, which sets the canvas's own size, position and scale before walking its tree,
 * because the children's rectangles depend on them. CanvasScaler supplies the scale between canvas
 * units and pixels. The CanvasGroup queries are separate: they combine group settings from an
 * object up through its parents on every call.
 */
#include "platform/ui/canvas.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/camera.h"

#include <cmath>

namespace Zorbel::Platform {

namespace {

// Refreshes rectangles and applies layout groups, parents before children.
void LayoutTree(GameObject& object) {
  // An inactive object ends the walk for its whole sub-tree, so nothing below it is refreshed or
  // notified.
  if (!object.activeSelf()) return;
  RectTransform* rect = object.GetComponent<RectTransform>();
  if (rect) rect->Refresh();
  if (HorizontalLayoutGroup* group = object.GetComponent<HorizontalLayoutGroup>(); group && group->enabled()) {
    group->Rebuild();
  }
  for (GameObject* child : object.children()) LayoutTree(*child);
  // After the children: a listener sees the whole sub-tree laid out for the new size.
  if (rect) rect->NotifyIfResized();
}

}  // namespace

Canvas::Canvas() {
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

Camera* Canvas::GetCamera() const {
  switch (renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return worldCamera.Get();
    case RenderMode::WorldSpace:
      return worldCamera ? worldCamera.Get() : Camera::main(scene());
  }
  return nullptr;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes on to the top and the last hit wins, so the outermost enabled canvas is the
  // root; disabled canvases in between are passed over.
  for (const GameObject* object = gameObject().parent(); object != nullptr; object = object->parent()) {
    if (Canvas* c = object->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

void Canvas::UpdateLayout() {
  RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) return;
  // Nested and world-space canvases keep their own rectangle and only have their tree laid out.
  if (isRootCanvas() && renderMode != RenderMode::WorldSpace) {
    // In camera mode without a camera this is null, and the canvas fills the screen as an overlay
    // does.
    Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    Rect pixels = camera ? camera->pixelRect()
                         : Rect(0, 0, static_cast<float>(engine().screen().width()),
                                static_cast<float>(engine().screen().height()));
    if (CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
      SetScaleFactor(scaler->ComputeScaleFactor(pixels.size()));
    }
    float scale = _scaleFactor;
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0.5f, 0.5f});
    // Size times scale gives back the pixels: 1920 x 1080 at scale 1.5 makes a canvas of 1280 x
    // 720 units.
    rect->SetSizeDelta({pixels.width / scale, pixels.height / scale});
    if (camera) {
      // Fill the camera's view at the plane distance: one canvas unit is scale screen pixels.
      float worldPerPixel = pixels.height > 0 ? 2.0f * camera->orthographicSize / pixels.height : 1.0f;
      Vector3 eye = camera->transform().position();
      transform().SetPosition({eye.x, eye.y, eye.z + planeDistance});
      // The orthographic size is half the view height. With size 5 and 1080 pixels, a pixel is 10
      // / 1080 world units, so 720 units at scale 1.5 cover the full height of 10.
      transform().SetLocalScale({worldPerPixel * scale, worldPerPixel * scale, 1.0f});
    } else {
      // The pivot is the middle of the canvas, so it is placed at the centre of the pixel area,
      // not at its corner.
      transform().SetPosition({pixels.x + pixels.width / 2, pixels.y + pixels.height / 2, 0.0f});
      transform().SetLocalScale({scale, scale, 1.0f});
    }
    transform().SetLocalRotation(0.0f);
  }
  LayoutTree(gameObject());
}

void Canvas::ForceUpdateCanvases(Scene& scene) {
  struct Walk {
    static void Run(GameObject& object) {
      if (!object.activeSelf()) return;
      if (Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled()) {
        canvas->UpdateLayout();
        // UpdateLayout already walks everything below, nested canvases included; going on would
        // lay them out twice.
        return;
      }
      for (GameObject* child : object.children()) Run(*child);
    }
  };
  for (GameObject* root : scene.roots()) Walk::Run(*root);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  // Keeps zero and negative sizes away from the logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1.0f;
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  // Blending logarithms treats doubling and halving as equal and opposite. With width ratio 2,
  // height ratio 0.5 and match 0.5 the result is 1, where a plain average would give 1.25. Match 0
  // follows the width, 1 the height.
  return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

namespace {
template <class Pick, class Combine, class T>
T WalkGroups(const GameObject& object, T start, Pick pick, Combine combine) {
  T value = start;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    for (const auto& component : o->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (!group || !group->enabled()) continue;
      value = combine(value, pick(*group));
      // The group's own value is combined before stopping: alpha 0.5 under a parent group of 0.8
      // gives 0.4, but 0.5 if the inner group ignores its parents.
      if (group->ignoreParentGroups) return value;
    }
  }
  return value;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  return WalkGroups(
      object, 1.0f, [](const CanvasGroup& g) { return g.alpha; }, [](float a, float b) { return a * b; });
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
  // One false group is enough to answer false, unless a group nearer to the object ignores its
  // parents and ends the walk first.
  return WalkGroups(
      object, true, [](const CanvasGroup& g) { return g.interactable; }, [](bool a, bool b) { return a && b; });
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
  return WalkGroups(
      object, true, [](const CanvasGroup& g) { return g.blocksRaycasts; }, [](bool a, bool b) { return a && b; });
}

}  // namespace Zorbel::Platform
