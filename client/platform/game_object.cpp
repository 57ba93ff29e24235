/*
 * Maintains the parent and child links, active flags and component lists of scene objects. Objects
 * own their components but hold parent and children as plain pointers. Changes to activity or
 * parentage are written to the object first and then passed to the scene through SyncTree, so that
 * call already finds the new state. Lookups walk the current links on each call and cache nothing.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/engine_log.h"
#include "platform/scene.h"

namespace Zorbel::Platform {

GameObject::GameObject(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() {
  // Components go first, newest first, while their object is still whole.
  while (!_components.empty()) _components.pop_back();
}

// A pending destroy request does not count here; only _destroyed or a cleared flag on the way up
// does.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* object = this; object != nullptr; object = object->_parent) {
    if (!object->_activeSelf || object->_destroyed) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  _scene.SyncTree(*this);
}

bool GameObject::IsDescendantOf(const GameObject& other) const {
  for (const GameObject* object = this; object != nullptr; object = object->_parent) {
    if (object == &other) return true;
  }
  return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  if (newParent != nullptr && newParent->IsDescendantOf(*this)) {
    Debug::LogError("Cannot make \"" + newParent->name() + "\" the parent of \"" + _name +
                    "\": it is the object itself or one of its children.");
    return;
  }
  // Read before relinking, because world values depend on the chain of parents.
  const Vector3 worldPosition = _transform.position();
  const float worldRotation = _transform.rotation();
  const Vector3 worldScale = _transform.lossyScale();

  _scene.Detach(*this);
  _parent = newParent;
  if (newParent != nullptr) {
    newParent->_children.push_back(this);
  } else {
    _scene._roots.push_back(this);
  }

  if (worldPositionStays) {
    _transform.SetPosition(worldPosition);
    _transform.SetRotation(worldRotation);
    if (newParent != nullptr) {
      const Vector3 parentScale = newParent->_transform.lossyScale();
      auto divide = [](float value, float by) { return by == 0.0f ? 0.0f : value / by; };
      // Old world scale 6 under a parent of scale 2 gives local 3; a zero parent axis gives 0
      // instead of a division by zero.
      _transform.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                divide(worldScale.z, parentScale.z)});
    } else {
      _transform.SetLocalScale(worldScale);
    }
  }
  _scene.RefreshDestroyRequested(*this);
  // Must follow the relinking: a new parent can change activeInHierarchy while _activeSelf stays
  // the same.
  _scene.SyncTree(*this);
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    // For "a/b" the first pass takes "a" and leaves "b"; the second finds no slash and takes the
    // rest. The first match is final, so a later sibling also named "a" is not tried.
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const auto& children = current->_children;
    auto found = std::find_if(children.begin(), children.end(), [&](const GameObject* child) {
      return child->_name == part && !child->_destroyRequested;
    });
    if (found == children.end()) return nullptr;
    current = *found;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<GameObject*>(current);
}

GameObject& GameObject::root() {
  GameObject* object = this;
  while (object->_parent != nullptr) object = object->_parent;
  return *object;
}

bool GameObject::survivesSceneLoad() const {
  const GameObject* object = this;
  while (object->_parent != nullptr) object = object->_parent;
  return object->_survivesSceneLoad;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  // The reference is taken before the move empties the pointer, and the component is listed before
  // it is registered, so lookups during registration can find it.
  Component& added = *component;
  _components.push_back(std::move(component));
  _scene.RegisterComponent(added);
}

}  // namespace Zorbel::Platform
