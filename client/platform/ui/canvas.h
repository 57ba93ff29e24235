#pragma once
// The root of a UI tree. A canvas lays out its rectangle and draws its elements (in hierarchy order,
// later siblings on top) in one of three ways:
//   ScreenSpaceOverlay  over everything, in screen pixels: world space of its elements is screen space
//   ScreenSpaceCamera   fills the view of `worldCamera` at `planeDistance` in front of it, drawn after
//                       that camera's world objects (an overlay canvas when there is no camera)
//   WorldSpace          a rectangle placed in the world like any object, drawn by the cameras that see
//                       its layer, sorted with the sprites by its sorting order
// A CanvasScaler on the same object sets the scale factor. Canvases of one mode draw in order of
// sortingOrder; a canvas inside another canvas draws as part of it.
#include "platform/component.h"
#include "platform/math_types.h"
#include "platform/weak_ref.h"

#include <cstdint>

namespace Zorbel::Platform {

class Camera;
class RectTransform;
class Scene;

class Canvas : public Component {
 public:
  enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

  Canvas();

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  WeakRef<Camera> worldCamera;
  float planeDistance = 100.0f;
  int sortingOrder = 0;

  // The camera that draws this canvas: its world camera in camera and world modes (for world mode
  // also the main camera when none is set), none for overlay.
  Camera* GetCamera() const;
  // The outermost enabled canvas above or at this one.
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return rootCanvas() == this; }
  // The scale factor last set by the canvas scaler (1 without one).
  float scaleFactor() const { return _scaleFactor; }
  void SetScaleFactor(float value) { _scaleFactor = value > 0 ? value : 1.0f; }

  // Places the root rectangle for the current screen (overlay and camera modes), applies the scaler,
  // layout groups and rectangle refreshes of the whole tree. The renderer and the pointer input call
  // it once per frame before they read positions; game code may call it to read positions at once.
  void UpdateLayout();
  // Runs UpdateLayout on every root canvas of the scene now.
  static void ForceUpdateCanvases(Scene& scene);

 private:
  float _scaleFactor = 1.0f;
};

// Sets the scale factor of the canvas on the same object.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  // ConstantPixelSize: the factor itself.
  float scaleFactor = 1.0f;
  // ScaleWithScreenSize: the layout size the UI is designed for, and how much the height (1) rather
  // than the width (0) decides the factor (blended logarithmically between the two).
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;

  float ComputeScaleFactor(Vector2 screenSize) const;
};

// Fades and gates a whole UI sub-tree: alpha multiplies the colour of every element below, an
// element is interactable only if every group above is, and raycasts hit it only if every group
// above blocks raycasts. ignoreParentGroups stops the walk at this group.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined values for an object (groups on it and its parents; 1/true without any).
  static float EffectiveAlpha(const GameObject& object);
  static bool EffectiveInteractable(const GameObject& object);
  static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace Zorbel::Platform
