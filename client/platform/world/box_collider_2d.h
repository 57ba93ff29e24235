#pragma once
// 2D box colliders, the trigger contacts between them and point queries.
//
// Every frame the trigger step finds the pairs of enabled colliders on active objects that overlap
// and of which at least one is a trigger. A pair that starts overlapping tells both objects
// OnTriggerEnter2D; a pair that stops (also because one collider was disabled or destroyed) tells the
// remaining objects OnTriggerExit2D. Boxes are axis-aligned in the world: rotation is not applied.
#include "platform/component.h"
#include "platform/engine_systems.h"
#include "platform/graphics/screen.h"
#include "platform/math_types.h"
#include "platform/weak_ref.h"

#include <cstdint>
#include <vector>

namespace Zorbel::Platform {

class BoxCollider2D;

// Implemented by components that want to hear of trigger contacts of colliders on their object.
class ITriggerHandler2D {
 public:
  virtual ~ITriggerHandler2D() = default;
  virtual void OnTriggerEnter2D(BoxCollider2D& other) = 0;
  virtual void OnTriggerExit2D(BoxCollider2D& other) = 0;
};

class BoxCollider2D : public Component {
 public:
  BoxCollider2D();
  ~BoxCollider2D() override;

  // Centre offset and size in the object's local units (scaled by its world scale).
  Vector2 offset;
  Vector2 size{1.0f, 1.0f};
  bool isTrigger = false;

  // The collider's box in the world.
  Rect bounds() const;
  // Whether a world point lies inside the box (edges included).
  bool OverlapPoint(Vector2 world) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class Physics2D {
 public:
  // The colliders of a scene whose box holds the point, on layers in the mask, most recently
  // enabled first.
  static void OverlapPointAll(const Scene& scene, Vector2 point, uint32_t layerMask, std::vector<BoxCollider2D*>& out);
  static BoxCollider2D* OverlapPoint(const Scene& scene, Vector2 point, uint32_t layerMask = 0xFFFFFFFFu);
};

// The engine's trigger step: install with Engine::SetTriggerStep. It pairs the colliders of its
// engine's scene; a collider that leaves tells its engine's step only.
class TriggerContacts : public ITriggerStep {
 public:
  TriggerContacts();

  void StepContacts(Engine& engine) override;
  // Its partners hear OnTriggerExit2D at once, while the leaving collider still exists.
  void ColliderLeaving(BoxCollider2D& collider) override;
  // Pairs touching after the last step.
  size_t contactCount() const { return _contacts.size(); }

 private:
  struct Contact {
    int64_t idA;
    int64_t idB;
    WeakRef<BoxCollider2D> a;
    WeakRef<BoxCollider2D> b;
    bool operator<(const Contact& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool SamePair(const Contact& o) const { return idA == o.idA && idB == o.idB; }
  };
  static void Tell(BoxCollider2D& receiver, BoxCollider2D& other, bool enter);

  std::vector<Contact> _contacts;
  std::vector<Contact> _next;
  std::vector<BoxCollider2D*> _colliders;
};

}  // namespace Zorbel::Platform
