#pragma once
// Routes pointer presses, moves and releases (mouse or touch) to components: first to the topmost UI
// element under the pointer that takes raycasts, else to the world collider under it, seen through
// the cameras from the highest depth down. See ui/pointer_events.h for the events.
//
// Both walk the engine's draw order (platform/draw_order.h) backwards, so what is drawn on top is hit
// first. UI hits: graphics with raycastTarget on active objects, enabled, under every canvas group's
// blocksRaycasts, inside every rect mask above them; the canvas drawn last first, and within a canvas
// the element drawn last. World hits: enabled 2D colliders on layers the camera sees, through the
// camera drawn last first; the collider whose sprite renderer is drawn last, else (no sprite drawn)
// the one nearest the camera.
#include "platform/math_types.h"
#include "platform/ui/pointer_events.h"
#include "platform/weak_ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zorbel::Platform {

class BoxCollider2D;
class Camera;
class Canvas;
class Engine;
class Graphic;
class Scene;

struct PointerHit {
  GameObject* object = nullptr;
  const Camera* camera = nullptr;
  Vector3 worldPosition;
};

class PointerInput {
 public:
  // Movement in pixels after which a press becomes a drag.
  static constexpr float DragThreshold = 10.0f;

  explicit PointerInput(Engine& engine);

  void PointerDown(int64_t pointerId, Vector2 screen, int button = 0);
  void PointerMove(int64_t pointerId, Vector2 screen);
  void PointerUp(int64_t pointerId, Vector2 screen, int button = 0);
  // A touch or press that the platform lost (window lost focus): ends drags without a click.
  void PointerCancel(int64_t pointerId);

  // What the pointer would hit at a screen point, UI before world.
  PointerHit Raycast(Vector2 screen);
  PointerHit RaycastUi(Vector2 screen);
  PointerHit RaycastWorld(Vector2 screen);

 private:
  struct Pointer {
    PointerEventData data;
    WeakRef<GameObject> enter;
    WeakRef<GameObject> press;
    WeakRef<GameObject> click;
    WeakRef<GameObject> drag;
    std::vector<WeakRef<GameObject>> hoverChain;  // the hovered object and its parents
    bool pressed = false;
  };
  Pointer& PointerFor(int64_t id);
  int64_t EventFrame() const;
  void UpdateHover(Pointer& pointer, GameObject* hit);
  void FillHit(Pointer& pointer, const PointerHit& hit);
  void CollectUiCandidates(GameObject& object, const Camera* camera, Vector2 screen);
  // Where the sprite renderer on the collider's object is drawn among steps [begin, end) of the draw
  // order (-1: not drawn there).
  int DrawPositionOf(const BoxCollider2D& collider, size_t begin, size_t end) const;

  Engine& _engine;
  std::vector<Pointer> _pointers;
  std::vector<Graphic*> _candidates;
  std::vector<BoxCollider2D*> _colliders;
  std::vector<WeakRef<GameObject>> _chain;
};

}  // namespace Zorbel::Platform
