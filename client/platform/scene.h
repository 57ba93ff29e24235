#pragma once
// The scene: owns every scene object of the running game, drives their life cycle and answers
// look-ups. One scene exists per engine; loading a scene by name (Engine::LoadScene) destroys the
// objects that do not survive scene loads and runs the new scene's builder.
//
// Destroying is deferred: Destroy marks the object (and its children) or component; at the end of
// the frame it is disabled (OnDisable), told OnDestroy, its routines stop and it is freed. In the
// meantime it gets no Start/Update/LateUpdate and look-ups (Find...) skip it; WeakRefs read empty
// only once it is freed.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"

namespace Zorbel::Platform {

class BoxCollider2D;
class Camera;
class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return _engine; }
  // The name of the scene loaded last ("" before the first load).
  const std::string& name() const { return _name; }

  // Creates an empty, active object as the last child of `parent` (or as the last root).
  GameObject& CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
  // Builds a fresh object tree from the content template `templateName`, under `parent` (or as a
  // root). Raises EngineError for a name no template has.
  GameObject& Instantiate(std::string_view templateName, GameObject* parent = nullptr);
  // Makes a copy of `original`: the template it was built from is run again and the copy takes the
  // original's name, active flag, layer, tag and local position, rotation and scale. The copy is
  // placed under `parent` (or as a root). Values changed on the original's components after it was
  // built are not copied. Raises EngineError for an object that was not built from a template
  // (such as a child inside a template's tree).
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps the root of `object` (and so the object) when other scenes are loaded.
  void DontDestroyOnLoad(GameObject& object);

  // The enabled cameras on active objects of this scene, in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return _cameras; }
  // The enabled 2D box colliders on active objects of this scene, in the order they were enabled.
  const std::vector<BoxCollider2D*>& colliders() const { return _colliders; }

  // Root objects in order (including those waiting to be destroyed).
  const std::vector<GameObject*>& roots() const { return _roots; }
  std::size_t objectCount() const { return _objects.size(); }

  // The first active root or descendant named by `path` ("Name" or "Root/Child/Leaf"), or nullptr.
  GameObject* Find(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Components of type T in creation order; those on inactive objects only with includeInactive.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // The frame loop's passes (called by Engine::Tick).
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  // Answers whether anything was freed.
  bool DestroyPending();
  // Delivers an application notice to every active and enabled component.
  void SendFocus(bool hasFocus);
  void SendPause(bool paused);
  void SendQuit();

  // Replaces the scene's content: destroys every root that does not survive scene loads, sets the
  // name and runs `build`, then wakes the new objects (used by Engine::LoadScene).
  template <class Build>
  void Load(std::string name, Build&& build);
  // Destroys everything at once (the engine's shutdown).
  void Clear();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  // While held, new and changed objects are not woken; they are when the last hold ends.
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& _scene;
  };

  void RegisterComponent(Component& component);
  // Calls `call` on every started component the frame loop may call, in registration order;
  // components added meanwhile wait for the next frame.
  template <class Call>
  void RunStarted(const char* stage, Call call);
  // A component the frame loop may call: enabled in an active object and not being destroyed.
  static bool IsRunnable(const Component& component);
  // Brings the components of `object` and its descendants in line with their active state.
  void SyncTree(GameObject& object);
  void SyncObject(GameObject& object);
  void SyncComponent(Component& component);
  void StopRoutines(Component& component);
  // Takes `object` out of its parent's children (or the roots).
  void Detach(GameObject& object);
  static void MarkDestroyRequested(GameObject& object);
  // After a move to another parent: an object is still due for destruction when it was destroyed
  // itself or now sits under an object that is; one only inherited from its old parent is not.
  void RefreshDestroyRequested(GameObject& object);
  // Disables, then tells OnDestroy, everything in the object's tree / the component.
  void FinishDestroy(GameObject& object);
  void FinishDestroy(Component& component);
  // Frees what FinishDestroy handled.
  void FreeDestroyed();
  bool IsFindable(const GameObject& object) const;
  GameObject& BuildTemplate(std::string_view templateName, GameObject* parent);

  template <class Fn>
  void Guard(Component& component, const char* what, Fn&& call);
  void ReportFailure(Component& component, const char* what, const char* reason);

  friend class Camera;         // keeps _cameras
  friend class BoxCollider2D;  // keeps _colliders

  Engine& _engine;
  std::string _name;
  // Before the objects, so cameras and colliders freed with them can still leave their lists.
  std::vector<Camera*> _cameras;
  std::vector<BoxCollider2D*> _colliders;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<GameObject*> _roots;
  std::vector<Component*> _components;  // every component, in creation order
  std::vector<GameObject*> _pendingObjects;
  std::vector<Component*> _pendingComponents;
  std::vector<GameObject*> _destroyBatch;
  std::vector<Component*> _destroyComponentBatch;
  std::vector<WeakRef<GameObject>> _syncLater;
  int _buildDepth = 0;
  bool _hasFinished = false;  // something waits in FreeDestroyed
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (Component* component : _components) {
    if (component->_destroyRequested || !IsFindable(component->gameObject())) continue;
    if (!includeInactive && !component->gameObject().activeInHierarchy()) continue;
    if (auto* match = dynamic_cast<T*>(component)) return match;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* component : _components) {
    if (component->_destroyRequested || !IsFindable(component->gameObject())) continue;
    if (!includeInactive && !component->gameObject().activeInHierarchy()) continue;
    if (auto* match = dynamic_cast<T*>(component)) out.push_back(match);
  }
  return out;
}

template <class Build>
void Scene::Load(std::string name, Build&& build) {
  std::vector<GameObject*> leaving;
  for (GameObject* root : _roots) {
    if (!root->_survivesSceneLoad) leaving.push_back(root);
  }
  for (GameObject* root : leaving) Destroy(*root);
  _name = std::move(name);
  BuildScope scope(*this);
  build(*this);
}

}  // namespace Zorbel::Platform
