/*
 * Owns the game objects of a scene and drives their components through waking, starting, updating
 * and destruction. Objects live in _objects, while the parent, root and component lists hold plain
 * pointers into them. SyncComponent brings a component's state in line with its flags; inside a
 * BuildScope that is put off until the outermost scope closes. Destroy only marks and queues;
 * DestroyPending later runs the callbacks and frees the memory. Callbacks go through Guard, so one
 * that throws is logged and the rest carry on.
 */
#include "platform/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "platform/engine.h"
#include "platform/engine_error.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {
namespace {

std::string TypeName(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  // The demangled text is allocated with malloc, hence the free below, which accepts null. If
  // demangling fails, the raw name is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return name;
}

// Depth first over `objects` and their children, in order: the first active, not destroyed object
// for which `match` answers true.
template <class Match>
GameObject* FindDepthFirst(const std::vector<GameObject*>& objects, const Match& match) {
  for (GameObject* object : objects) {
    // Skipping an object skips its whole subtree, so an active child under a doomed parent is not
    // found either.
    if (object->destroyRequested() || !object->activeInHierarchy()) continue;
    if (match(*object)) return object;
    if (GameObject* found = FindDepthFirst(object->children(), match)) return found;
  }
  return nullptr;
}

template <class Match>
void CollectDepthFirst(const std::vector<GameObject*>& objects, const Match& match, std::vector<GameObject*>& out) {
  for (GameObject* object : objects) {
    if (object->destroyRequested() || !object->activeInHierarchy()) continue;
    if (match(*object)) out.push_back(object);
    CollectDepthFirst(object->children(), match, out);
  }
}

}  // namespace

Scene::BuildScope::BuildScope(Scene& scene) : _scene(scene) { ++_scene._buildDepth; }

Scene::BuildScope::~BuildScope() {
  // Scopes nest: a template built inside another only lowers the depth, and the outermost scope
  // does the waking.
  if (--_scene._buildDepth > 0) return;
  std::vector<WeakRef<GameObject>> later;
  // Emptying the shared list first lets callbacks that open scopes of their own queue into a fresh
  // one.
  later.swap(_scene._syncLater);
  // Wake whole trees in scene order, so parents wake before their children whatever order the
  // builder added components in.
  std::vector<GameObject*> touchedRoots;
  for (const WeakRef<GameObject>& object : later) {
    GameObject* alive = object.Get();
    if (alive == nullptr) continue;
    GameObject* root = &alive->root();
    if (std::find(touchedRoots.begin(), touchedRoots.end(), root) == touchedRoots.end()) touchedRoots.push_back(root);
  }
  std::vector<GameObject*> ordered;
  // The roots are copied out before anything wakes, because an Awake may create objects and change
  // _roots.
  for (GameObject* root : _scene._roots) {
    if (std::find(touchedRoots.begin(), touchedRoots.end(), root) != touchedRoots.end()) ordered.push_back(root);
  }
  for (GameObject* root : ordered) _scene.SyncTree(*root);
}

Scene::Scene(Engine& engine) : _engine(engine) {}

Scene::~Scene() { Clear(); }

GameObject& Scene::CreateGameObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> created(new GameObject(*this, std::move(name)));
  GameObject& object = *created;
  _objects.push_back(std::move(created));
  object._parent = parent;
  if (parent != nullptr) {
    parent->_children.push_back(&object);
    // A child added to a doomed parent is doomed too, so it gets no Start or Update before the
    // tree goes.
    if (parent->_destroyRequested) object._destroyRequested = true;
  } else {
    _roots.push_back(&object);
  }
  return object;
}

GameObject& Scene::BuildTemplate(std::string_view templateName, GameObject* parent) {
  const TemplateBuilder* found = _engine.templates().Find(templateName);
  if (found == nullptr) {
    throw EngineError("No content template is named \"" + std::string(templateName) + "\".");
  }
  const TemplateBuilder builder = *found;  // the registry may change while it runs
  BuildScope scope(*this);
  GameObject& root = CreateGameObject(std::string(templateName), parent);
  root._templateName = std::string(templateName);
  try {
    builder(root);
  } catch (...) {
    // The half-built tree is queued for destruction, and the error still reaches the caller.
    Destroy(root);
    throw;
  }
  return root;
}

GameObject& Scene::Instantiate(std::string_view templateName, GameObject* parent) {
  return BuildTemplate(templateName, parent);
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
  if (original._templateName.empty()) {
    throw EngineError("Cannot copy \"" + original._name +
                      "\": it was not built from a content template, so there is nothing to copy it from.");
  }
  // This outer scope holds back waking until the fields below are copied; otherwise a copy of an
  // inactive original would wake before its flag was set. Component values come from the template,
  // not from the original.
  BuildScope scope(*this);
  GameObject& copy = BuildTemplate(original._templateName, parent);
  copy._name = original._name;
  copy._activeSelf = original._activeSelf;
  copy._layer = original._layer;
  copy._tag = original._tag;
  copy._transform.SetLocalPosition(original._transform.localPosition());
  copy._transform.SetLocalRotation(original._transform.localRotation());
  copy._transform.SetLocalScale(original._transform.localScale());
  return copy;
}

void Scene::MarkDestroyRequested(GameObject& object) {
  object._destroyRequested = true;
  for (GameObject* child : object._children) MarkDestroyRequested(*child);
}

// Recomputes the mark from its two sources: the object's own place in the queue and its parent's
// mark. A child now under an unmarked parent loses the mark unless it was queued itself.
void Scene::RefreshDestroyRequested(GameObject& object) {
  if (object._destroyed) return;
  const bool own = std::find(_pendingObjects.begin(), _pendingObjects.end(), &object) != _pendingObjects.end();
  const bool inherited = object._parent != nullptr && object._parent->_destroyRequested;
  object._destroyRequested = own || inherited;
  for (GameObject* child : object._children) RefreshDestroyRequested(*child);
}

// Only the top object is queued; its descendants are marked here and collected in FinishDestroy.
// Memory stays valid until DestroyPending, so callers may still hold references for now.
void Scene::Destroy(GameObject& object) {
  if (object._destroyRequested) return;
  MarkDestroyRequested(object);
  _pendingObjects.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component._destroyRequested) return;
  component._destroyRequested = true;
  _pendingComponents.push_back(&component);
}

// The flag goes on the root, so asking for a child keeps its whole tree.
void Scene::DontDestroyOnLoad(GameObject& object) { object.root()._survivesSceneLoad = true; }

bool Scene::IsFindable(const GameObject& object) const { return !object._destroyRequested; }

GameObject* Scene::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  if (slash == std::string_view::npos) {
    return FindDepthFirst(_roots, [&](const GameObject& object) { return object.name() == first; });
  }
  const std::string_view rest = path.substr(slash + 1);
  GameObject* result = nullptr;
  // For "a/b/c" this looks for an "a" that has an active "b/c" below it; an "a" without one does
  // not end the search. The search itself returns the "a", so the end of the path is carried out
  // through result.
  FindDepthFirst(_roots, [&](const GameObject& object) {
    if (object.name() != first) return false;
    GameObject* found = object.Find(rest);
    if (found == nullptr || !found->activeInHierarchy()) return false;
    result = found;
    return true;
  });
  return result;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  return FindDepthFirst(_roots, [&](const GameObject& object) { return object.CompareTag(tag); });
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  CollectDepthFirst(
      _roots, [&](const GameObject& object) { return object.CompareTag(tag); }, out);
  return out;
}

void Scene::RegisterComponent(Component& component) {
  // The order of this list is the order in which components get Start, Update and the application
  // notices.
  _components.push_back(&component);
  SyncComponent(component);
}

void Scene::SyncTree(GameObject& object) {
  if (_buildDepth > 0) {
    _syncLater.emplace_back(object);
    return;
  }
  SyncObject(object);
  // Indexing instead of iterators, since a callback may add children and reallocate the vector.
  for (std::size_t i = 0; i < object._children.size(); ++i) SyncTree(*object._children[i]);
}

void Scene::SyncObject(GameObject& object) {
  for (std::size_t i = 0; i < object._components.size(); ++i) SyncComponent(*object._components[i]);
}

// Awake runs once, the first time the object is active; OnEnable and OnDisable run only when _live
// changes. Repeated calls are therefore harmless. Each flag is set before its callback, so a
// nested sync does not run it twice, and a callback that throws is not tried again.
void Scene::SyncComponent(Component& component) {
  GameObject& object = component.gameObject();
  if (_buildDepth > 0) {
    _syncLater.emplace_back(object);
    return;
  }
  if (!component._awoken && !component._destroyed && object.activeInHierarchy()) {
    component._awoken = true;
    Guard(component, "Awake", [&] { component.Awake(); });
  }
  // Worked out after Awake, which may have disabled the component or its object.
  const bool shouldLive =
      component._awoken && component._enabled && !component._destroyed && object.activeInHierarchy();
  if (shouldLive && !component._live) {
    component._live = true;
    Guard(component, "OnEnable", [&] { component.OnEnable(); });
  } else if (!shouldLive && component._live) {
    component._live = false;
    StopRoutines(component);
    Guard(component, "OnDisable", [&] { component.OnDisable(); });
  }
}

void Scene::StopRoutines(Component& component) { _engine.routines().StopAll(component); }

void Scene::Detach(GameObject& object) {
  auto& siblings = object._parent != nullptr ? object._parent->_children : _roots;
  std::erase(siblings, &object);
  object._parent = nullptr;
}

namespace {
void MarkTreeDestroyed(GameObject& object, std::vector<GameObject*>& tree) {
  tree.push_back(&object);
  for (GameObject* child : object.children()) MarkTreeDestroyed(*child, tree);
}
}  // namespace

void Scene::FinishDestroy(GameObject& object) {
  // The list is taken before any callback runs, so changes they make to the hierarchy do not
  // disturb the passes below.
  std::vector<GameObject*> tree;
  MarkTreeDestroyed(object, tree);
  for (GameObject* member : tree) {
    member->_destroyRequested = true;
    member->_destroyed = true;
  }
  // Everything is disabled first, then told it is destroyed, parents before children.
  for (GameObject* member : tree) SyncObject(*member);
  for (GameObject* member : tree) {
    for (std::size_t i = 0; i < member->_components.size(); ++i) {
      Component& component = *member->_components[i];
      if (component._destroyed) continue;
      component._destroyed = true;
      component._destroyRequested = true;
      StopRoutines(component);
      // A component that never woke gets no OnDestroy.
      if (component._awoken) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
  }
  _hasFinished = true;
}

void Scene::FinishDestroy(Component& component) {
  // Set before the sync, so a sleeping component is not woken on its way out and a live one gets
  // OnDisable ahead of OnDestroy.
  component._destroyed = true;
  SyncComponent(component);
  // Covers components that were not live, and routines that OnDisable may have begun.
  StopRoutines(component);
  if (component._awoken) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
  _hasFinished = true;
}

bool Scene::DestroyPending() {
  const bool any = !_pendingObjects.empty() || !_pendingComponents.empty();
  // OnDestroy may destroy more; that lands in the swapped, empty queues and is taken in the next
  // round. Nothing is freed until the loop ends, so pointers in the batches stay valid.
  while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
    _destroyBatch.swap(_pendingObjects);
    _destroyComponentBatch.swap(_pendingComponents);
    for (GameObject* object : _destroyBatch) {
      // A child queued before its parent may already have been finished along with the parent's
      // tree.
      if (!object->_destroyed) FinishDestroy(*object);
    }
    for (Component* component : _destroyComponentBatch) {
      if (!component->_destroyed) FinishDestroy(*component);
    }
    _destroyBatch.clear();
    _destroyComponentBatch.clear();
  }
  if (!_hasFinished) return any;
  FreeDestroyed();
  return true;
}

void Scene::FreeDestroyed() {
  _hasFinished = false;
  // Routines of the destroyed components are stopped; their coroutines go before the components.
  _engine.routines().Collect();
  // The plain pointers go before the owners below release the components.
  std::erase_if(_components, [](const Component* component) { return component->_destroyed; });
  for (const auto& object : _objects) {
    if (object->_destroyed) {
      // Only the top of a destroyed tree is unlinked; below it, parent and child are freed
      // together.
      if (object->_parent == nullptr || !object->_parent->_destroyed) Detach(*object);
    } else {
      std::erase_if(object->_components, [](const auto& component) { return component->_destroyed; });
    }
  }
  std::erase_if(_objects, [](const auto& object) { return object->_destroyed; });
}

void Scene::Clear() {
  // Callbacks may create new objects, so clearing repeats, up to eight times; whatever is left
  // after that is released without callbacks. The survival flag is not consulted, so kept objects
  // go as well.
  for (int round = 0; round < 8 && !_objects.empty(); ++round) {
    for (GameObject* root : std::vector<GameObject*>(_roots)) Destroy(*root);
    DestroyPending();
  }
  _engine.routines().StopEverything();
  _engine.routines().Collect();
  _components.clear();
  _roots.clear();
  _objects.clear();
}

bool Scene::IsRunnable(const Component& component) {
  // A component waiting for destruction can still be live, but it gets no further Start or Update.
  return component._live && !component._destroyRequested && !component.gameObject()._destroyRequested;
}

void Scene::RunStart() {
  // The count is fixed up front: if the second of three components adds a fourth, the fourth waits
  // for the next call.
  const std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& component = *_components[i];
    if (component._started || !IsRunnable(component)) continue;
    component._started = true;
    Guard(component, "Start", [&] { component.Start(); });
  }
}

template <class Call>
void Scene::RunStarted(const char* stage, Call call) {
  const std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& component = *_components[i];
    // A component added during Update is passed over until RunStart has reached it.
    if (!component._started || !IsRunnable(component)) continue;
    Guard(component, stage, [&] { call(component); });
  }
}

void Scene::RunUpdate() {
  RunStarted("Update", [](Component& component) { component.Update(); });
}

void Scene::RunLateUpdate() {
  RunStarted("LateUpdate", [](Component& component) { component.LateUpdate(); });
}

void Scene::SendFocus(bool hasFocus) {
  // Unlike the update stages, the size is read anew each time, so components added by a callback
  // are notified too, and having started is not required.
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component& component = *_components[i];
    if (component._live) Guard(component, "OnApplicationFocus", [&] { component.OnApplicationFocus(hasFocus); });
  }
}

void Scene::SendPause(bool paused) {
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component& component = *_components[i];
    if (component._live) Guard(component, "OnApplicationPause", [&] { component.OnApplicationPause(paused); });
  }
}

void Scene::SendQuit() {
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component& component = *_components[i];
    if (component._live) Guard(component, "OnApplicationQuit", [&] { component.OnApplicationQuit(); });
  }
}

template <class Fn>
void Scene::Guard(Component& component, const char* what, Fn&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    ReportFailure(component, what, error.what());
  } catch (...) {
    ReportFailure(component, what, "an unknown error was thrown");
  }
}

void Scene::ReportFailure(Component& component, const char* what, const char* reason) {
  Debug::LogError(TypeName(component) + "." + what + " on \"" + component.name() + "\" failed: " + reason);
}

}  // namespace Zorbel::Platform
