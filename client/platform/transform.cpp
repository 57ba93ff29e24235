/*
 * Converts points, offsets, rotations and scales between an object's own space and the world by
 * walking the parent chain. Nothing is cached, so a changed parent shows at the next call. Each
 * level applies scale, then rotation, then translation, and the inverse undoes them in the
 * opposite order, starting from the root. Hierarchy calls go to the owning GameObject, and sibling
 * order is simply the order of the parent's child list or the scene's roots.
 */
#include "platform/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace Zorbel::Platform {
namespace {

constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;

Vector3 Rotate(Vector3 v, float degrees) {
  // Unrotated objects keep their exact coordinates, free of rounding from the sine and cosine.
  if (degrees == 0.0f) return v;
  const float radians = degrees * DegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float SafeDivide(float value, float by) { return by == 0.0f ? 0.0f : value / by; }

}  // namespace

// With position (10, 0), rotation 90 and scale 2, local (1, 0) is scaled to (2, 0), turned to (0,
// 2) and moved to (10, 2).
Vector3 Transform::ToParent(Vector3 local, bool translate) const {
  Vector3 result = Rotate(Vector3::Scale(local, _localScale), _localRotation);
  return translate ? result + _localPosition : result;
}

// The same object takes (10, 2) back through (0, 2) and (2, 0) to (1, 0); another order would give
// a different point.
Vector3 Transform::FromParent(Vector3 inParent, bool translate) const {
  Vector3 v = translate ? inParent - _localPosition : inParent;
  v = Rotate(v, -_localRotation);
  return {SafeDivide(v.x, _localScale.x), SafeDivide(v.y, _localScale.y), SafeDivide(v.z, _localScale.z)};
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  for (const GameObject* object = &_gameObject; object != nullptr; object = object->parent()) {
    local = object->transform().ToParent(local, true);
  }
  return local;
}

Vector3 Transform::TransformVector(Vector3 local) const {
  for (const GameObject* object = &_gameObject; object != nullptr; object = object->parent()) {
    local = object->transform().ToParent(local, false);
  }
  return local;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // The recursion reaches the root first, since the point must be in the parent's space before
  // this object's own values can be undone.
  if (const GameObject* parentObject = _gameObject.parent()) {
    world = parentObject->transform().InverseTransformPoint(world);
  }
  return FromParent(world, true);
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  if (const GameObject* parentObject = _gameObject.parent()) {
    world = parentObject->transform().InverseTransformVector(world);
  }
  return FromParent(world, false);
}

Vector3 Transform::position() const {
  const GameObject* parentObject = _gameObject.parent();
  // The local position is already in the parent's space, so the walk starts at the parent.
  return parentObject ? parentObject->transform().TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const GameObject* parentObject = _gameObject.parent();
  _localPosition = parentObject ? parentObject->transform().InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  // The sum is not wrapped to one turn: 350 under a parent at 20 answers 370.
  float sum = _localRotation;
  for (const GameObject* object = _gameObject.parent(); object != nullptr; object = object->parent()) {
    sum += object->transform()._localRotation;
  }
  return sum;
}

void Transform::SetRotation(float worldDegrees) {
  const GameObject* parentObject = _gameObject.parent();
  // Under a parent whose world rotation is 30, asking for 90 stores 60.
  _localRotation = parentObject ? worldDegrees - parentObject->transform().rotation() : worldDegrees;
}

Vector3 Transform::lossyScale() const {
  Vector3 scale = _localScale;
  for (const GameObject* object = _gameObject.parent(); object != nullptr; object = object->parent()) {
    scale = Vector3::Scale(scale, object->transform()._localScale);
  }
  return scale;
}

Transform* Transform::parent() const {
  GameObject* parentObject = _gameObject.parent();
  return parentObject ? &parentObject->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  _gameObject.SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const { return _gameObject.childCount(); }

Transform& Transform::GetChild(std::size_t index) const { return _gameObject.GetChild(index).transform(); }

Transform* Transform::Find(std::string_view path) const {
  GameObject* found = _gameObject.Find(path);
  return found ? &found->transform() : nullptr;
}

std::size_t Transform::GetSiblingIndex() const {
  const GameObject* parentObject = _gameObject.parent();
  const auto& siblings = parentObject ? parentObject->children() : _gameObject.scene().roots();
  // An object absent from the list would get the list's size as its index.
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &_gameObject) - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  GameObject* parentObject = _gameObject.parent();
  auto& siblings = parentObject ? parentObject->_children : _gameObject.scene()._roots;
  auto current = std::find(siblings.begin(), siblings.end(), &_gameObject);
  if (current == siblings.end()) return;
  siblings.erase(current);
  // The limit is taken after the removal, so index counts places among the other siblings: in A,
  // B, C, moving A to 5 clamps to 2 and gives B, C, A.
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), &_gameObject);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }

}  // namespace Zorbel::Platform
