#pragma once
// The order a frame draws in, as one list of steps. The renderer walks it forwards; the pointer
// input walks it backwards, so what is drawn last is hit first and the two cannot drift apart.
//
// The list: each active camera of the scene (lowest depth first) as CameraBegin, the world items it
// sees (sprite renderers with a sprite, particle systems with live particles and an enabled look,
// skeletons, world-space canvases; on layers in its culling mask) sorted by sorting layer, sorting
// order, render queue, farther z first and hierarchy, then the camera canvases that render through
// it by sorting order, then CameraEnd; last the overlay canvases (and camera canvases whose camera is
// missing or off) by sorting order. Canvases are the first enabled canvas on each path from a root
// (a canvas inside a canvas is part of it); inactive objects and disabled components are left out.
//
// Build runs the canvases' layout pass first. It allocates nothing once its lists have grown.
#include <cstdint>
#include <vector>

namespace Zorbel::Platform {

class Camera;
class Canvas;
class Component;
class GameObject;
class Scene;

class DrawOrder {
 public:
  enum class StepKind : int32_t { CameraBegin, Sprite, Particles, Skeleton, Canvas, CameraEnd };
  struct Step {
    StepKind kind;
    // The SpriteRenderer, ParticleSystem, SkeletonAnimation or Canvas drawn (the Camera itself for
    // CameraBegin / CameraEnd).
    Component* component;
    // The camera it is seen through; null for overlay canvases.
    Camera* camera;
  };

  DrawOrder();

  void Build(Scene& scene);
  const std::vector<Step>& steps() const { return _steps; }

 private:
  struct Keyed {
    Step step;
    int sortingLayer;
    int sortingOrder;
    int renderQueue;
    float z;
    int sequence;
  };
  void CollectCanvases(GameObject& object);
  void CollectWorld(GameObject& object, Camera& camera);
  void AddWorldItem(StepKind kind, Component* component, Camera& camera, int layer, int order, int queue);

  std::vector<Step> _steps;
  std::vector<Canvas*> _canvases;
  std::vector<Camera*> _cameras;
  std::vector<Keyed> _items;
};

}  // namespace Zorbel::Platform
