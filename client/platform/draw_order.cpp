/*
 * Flattens a scene into the list of draw steps for one frame. Build gathers and lays out the
 * canvases, then walks the object tree once for each active camera, collecting what it sees as
 * keyed items, sorting them and copying their steps between the camera's begin and end. Canvases
 * without a working camera come last. The member lists are refilled by each Build, and the steps
 * hold raw pointers into the scene, so they are good only while those components live.
 */
#include "platform/draw_order.h"

#include "platform/game_object.h"
#include "platform/graphics/sort_in_place.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"

#include <algorithm>

namespace Zorbel::Platform {

namespace {

// The camera test matches the one Build uses to fill its camera list, so a camera canvas is not
// drawn both inside its camera and again as an overlay. World-space canvases give false here and
// are placed by CollectWorld.
bool DrawsAsOverlay(const Canvas& canvas) {
  return canvas.renderMode == Canvas::RenderMode::ScreenSpaceOverlay ||
         (canvas.renderMode == Canvas::RenderMode::ScreenSpaceCamera &&
          !(canvas.worldCamera && canvas.worldCamera->isActiveAndEnabled()));
}

}  // namespace

DrawOrder::DrawOrder() {
  // Clearing a vector keeps its capacity, so these sizes are starting points, not limits: a 513th
  // step makes the list grow, and later frames reuse the larger block.
  _steps.reserve(512);
  _canvases.reserve(32);
  _cameras.reserve(8);
  _items.reserve(512);
}

void DrawOrder::Build(Scene& scene) {
  _steps.clear();
  _canvases.clear();
  for (GameObject* root : scene.roots()) CollectCanvases(*root);
  for (Canvas* canvas : _canvases) canvas->UpdateLayout();
  SortStableInPlace(_canvases, [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  _cameras.clear();
  for (Camera* camera : scene.cameras()) {
    if (camera->isActiveAndEnabled()) _cameras.push_back(camera);
  }
  SortStableInPlace(_cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* camera : _cameras) {
    _steps.push_back({StepKind::CameraBegin, camera, camera});
    // Items are gathered afresh for each camera, so an object seen by two cameras gets a step in
    // both, and sequence numbers start again at 0.
    _items.clear();
    for (GameObject* root : scene.roots()) CollectWorld(*root, *camera);
    // The sequence number makes the order total, so an in-place sort keeps hierarchy order for ties.
    std::sort(_items.begin(), _items.end(), [](const Keyed& a, const Keyed& b) {
      if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
      if (a.z != b.z) return a.z > b.z;  // farther (higher z) first
      return a.sequence < b.sequence;
    });
    for (const Keyed& item : _items) _steps.push_back(item.step);
    // Camera canvases of this camera, by sorting order (the list is sorted by it).
    for (Canvas* canvas : _canvases) {
      if (canvas->renderMode == Canvas::RenderMode::ScreenSpaceCamera && canvas->worldCamera.Get() == camera) {
        _steps.push_back({StepKind::Canvas, canvas, camera});
      }
    }
    _steps.push_back({StepKind::CameraEnd, camera, camera});
  }
  for (Canvas* canvas : _canvases) {
    if (DrawsAsOverlay(*canvas)) _steps.push_back({StepKind::Canvas, canvas, nullptr});
  }
}

void DrawOrder::CollectCanvases(GameObject& object) {
  if (!object.activeSelf()) return;
  if (Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled()) {
    _canvases.push_back(canvas);
    return;  // canvases inside a canvas draw as part of it
  }
  for (GameObject* child : object.children()) CollectCanvases(*child);
}

// The list's size before the push becomes the sequence number: 0 for the first item, 1 for the
// next. The depth key is the z of the component's position as it stands, not a distance from the
// camera.
void DrawOrder::AddWorldItem(StepKind kind, Component* component, Camera& camera, int layer, int order, int queue) {
  _items.push_back({{kind, component, &camera},
                    layer,
                    order,
                    queue,
                    component->transform().position().z,
                    static_cast<int>(_items.size())});
}

// An inactive object ends the walk for its whole subtree, and so does an enabled canvas, even one
// that adds no item here. A layer outside the camera's mask leaves out only the object's own
// components; its children are still visited and tested by their own layers.
void DrawOrder::CollectWorld(GameObject& object, Camera& camera) {
  if (!object.activeSelf()) return;
  if (Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled()) {
    if (canvas->renderMode == Canvas::RenderMode::WorldSpace && camera.SeesLayer(object.layer())) {
      AddWorldItem(StepKind::Canvas, canvas, camera, 0, canvas->sortingOrder, 3000);
    }
    return;
  }
  if (camera.SeesLayer(object.layer())) {
    for (const auto& component : object.components()) {
      // Two sprites on one object each get an item, and draw in component order when their other
      // keys are equal.
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(component.get());
          sprite && sprite->enabled() && sprite->sprite) {
        AddWorldItem(StepKind::Sprite, sprite, camera, SortingLayers::IndexOf(sprite->sortingLayerName),
                     sprite->sortingOrder, sprite->sharedMaterial()->renderQueue);
      } else if (auto* particles = dynamic_cast<ParticleSystem*>(component.get()); particles && particles->enabled()) {
        const ParticleSystemRenderer* look = object.GetComponent<ParticleSystemRenderer>();
        if (look && look->enabled() && particles->particleCount() > 0) {
          AddWorldItem(StepKind::Particles, particles, camera, SortingLayers::IndexOf(look->sortingLayerName),
                       look->sortingOrder, look->sharedMaterial ? look->sharedMaterial->renderQueue : 3000);
        }
      } else if (auto* skeleton = dynamic_cast<SkeletonAnimation*>(component.get()); skeleton && skeleton->enabled()) {
        AddWorldItem(StepKind::Skeleton, skeleton, camera, SortingLayers::IndexOf(skeleton->sortingLayerName),
                     skeleton->sortingOrder, 3000);
      }
    }
  }
  for (GameObject* child : object.children()) CollectWorld(*child, camera);
}

}  // namespace Zorbel::Platform
