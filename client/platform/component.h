#pragma once
// A behaviour attached to a scene object and driven by the engine.
//
// Life of a component (all calls on the main thread, from the engine):
//   Awake      once, when its object is first active in the hierarchy (at AddComponent when it
//              already is; after the whole tree is built for templates and scenes).
//   OnEnable   each time it becomes enabled while its object is active in the hierarchy.
//   Start      once, in the frame loop, before its first Update.
//   Update / LateUpdate   every frame while enabled and active.
//   OnDisable  when it is disabled, its object leaves the active hierarchy, or it is destroyed.
//   OnDestroy  once when it is destroyed (only if it was awoken).
// Its frame routines stop when it is disabled or destroyed. A component is created only through
// GameObject::AddComponent, which makes gameObject() valid already in its constructor.
// Exceptions thrown from these calls are caught by the engine and written to the engine's error log.
#include <string>
#include <vector>

#include "platform/frame_routine.h"
#include "platform/weak_ref.h"

namespace Zorbel::Platform {

class GameObject;
class Transform;
class Scene;
class Engine;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  const std::string& name() const;
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool value);
  // Enabled, its object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  // Destroy has been called on it or its object; it gets no further updates or routine steps and
  // is freed at the end of the frame.
  bool destroyRequested() const;

  // Look-ups on this component's object (see GameObject).
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  // Starts a frame routine on this component: it runs at once up to its first wait. Refused (with
  // an error log and an empty handle) while the component is not active and enabled.
  RoutineHandle StartCoroutine(FrameRoutine routine);
  // Stops a routine started on this component (a finished or empty handle is ignored).
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Application notices, delivered to active and enabled components.
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class Scene;
  friend class GameObject;

  GameObject* _gameObject;
  bool _enabled = true;
  bool _awoken = false;
  bool _live = false;  // OnEnable delivered, OnDisable not yet
  bool _started = false;
  bool _destroyRequested = false;
  bool _destroyed = false;  // OnDestroy delivered; freed at once after
};

}  // namespace Zorbel::Platform

#include "platform/game_object.h"
