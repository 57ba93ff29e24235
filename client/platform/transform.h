#pragma once
// Position, rotation and scale of a scene object relative to its parent, and conversion between
// its local space and world space. The game is 2D: rotation turns about the z axis (degrees,
// counter-clockwise); z of a position is kept for depth and passed through unchanged by rotation.
#include <cstddef>
#include <string_view>

#include "platform/math_types.h"

namespace Zorbel::Platform {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _gameObject(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return _gameObject; }

  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 value) { _localPosition = value; }
  float localRotation() const { return _localRotation; }
  void SetLocalRotation(float degrees) { _localRotation = degrees; }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(Vector3 value) { _localScale = value; }

  // World-space values. A world rotation is the sum of the rotations up the parent chain and the
  // world (lossy) scale the product of the scales; both are exact for uniform scales.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vector3 lossyScale() const;

  // Local point -> world point, and back. A zero scale maps every point onto one, so its inverse
  // answers 0 on that axis.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Like the point forms but without translation (for offsets and sizes).
  Vector3 TransformVector(Vector3 local) const;
  Vector3 InverseTransformVector(Vector3 world) const;

  // Hierarchy (the same hierarchy as GameObject's parent and children).
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const;
  Transform& GetChild(std::size_t index) const;
  // The descendant at a path of child names separated by '/', or nullptr.
  Transform* Find(std::string_view path) const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  Vector3 ToParent(Vector3 local, bool translate) const;
  Vector3 FromParent(Vector3 inParent, bool translate) const;

  GameObject& _gameObject;
  Vector3 _localPosition;
  float _localRotation = 0.0f;
  Vector3 _localScale = Vector3::one();
};

}  // namespace Zorbel::Platform
