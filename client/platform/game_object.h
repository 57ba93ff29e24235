#pragma once
// A scene object: name, active flag, parent and ordered children, transform, layer, tag and ordered
// components. Owned by its Scene; create one with Scene::CreateGameObject or Scene::Instantiate and
// remove it with Scene::Destroy (deferred to the end of the frame).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/transform.h"
#include "platform/weak_ref.h"

namespace Zorbel::Platform {

class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  // Its own active flag, and whether it and every parent are active (and it is not destroyed).
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool value);

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return _scene; }

  GameObject* parent() const { return _parent; }
  // Moves this object under `parent` (nullptr: to the scene's roots), as its last child. With
  // worldPositionStays its world position, rotation and scale are kept, else its local values.
  // Making an object a child of itself or of one of its descendants is refused with an error log.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& children() const { return _children; }
  std::size_t childCount() const { return _children.size(); }
  GameObject& GetChild(std::size_t index) const { return *_children.at(index); }
  // The descendant at a path of child names separated by '/', or nullptr.
  GameObject* Find(std::string_view path) const;
  GameObject& root();

  // The content template this object was built from ("" when it was not), see Scene::Instantiate.
  const std::string& templateName() const { return _templateName; }
  // Whether this object (its root) is kept when another scene is loaded.
  bool survivesSceneLoad() const;
  // Destroy has been called on it or a parent; it is freed at the end of the frame.
  bool destroyRequested() const { return _destroyRequested; }

  // Creates a component of type T (constructed from `args`) as the last component of this object.
  // It is awoken and enabled at once when the object is active in the hierarchy.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  // The first component of type T (or derived from it) on this object, or nullptr.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Appends the matching components to `out` (no allocation when `out` has room).
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // This object, then its descendants depth first; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its parents upwards; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;

  GameObject(Scene& scene, std::string name);
  void AttachComponent(std::unique_ptr<Component> component);
  bool IsDescendantOf(const GameObject& other) const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  Scene& _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _survivesSceneLoad = false;
  bool _destroyRequested = false;
  bool _destroyed = false;
  std::string _templateName;
  Transform _transform;
  GameObject* _parent = nullptr;
  std::vector<GameObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

namespace detail {
// The object the component under construction belongs to (set by AddComponent).
GameObject*& ConstructingOwner();

class OwnerScope {
 public:
  explicit OwnerScope(GameObject* owner) : _previous(std::exchange(ConstructingOwner(), owner)) {}
  ~OwnerScope() { ConstructingOwner() = _previous; }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;

 private:
  GameObject* _previous;
};
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  std::unique_ptr<T> component;
  {
    detail::OwnerScope scope(this);
    component = std::make_unique<T>(std::forward<Args>(args)...);
  }
  T& result = *component;
  AttachComponent(std::move(component));
  return result;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : _components) {
    if (auto* match = dynamic_cast<T*>(component.get())) return match;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& component : _components) {
    if (auto* match = dynamic_cast<T*>(component.get())) out.push_back(match);
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const GameObject* child : _children) {
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  GetComponents(out);
  for (const GameObject* child : _children) child->CollectInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* object = this; object != nullptr; object = object->_parent) {
    if (!includeInactive && !object->activeInHierarchy()) continue;
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  for (const GameObject* object = this; object != nullptr; object = object->_parent) {
    if (!includeInactive && !object->activeInHierarchy()) continue;
    object->GetComponents(out);
  }
  return out;
}

// Component look-ups forward to its object.
template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return _gameObject->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
  return _gameObject->GetComponentsInParent<T>(includeInactive);
}

}  // namespace Zorbel::Platform
