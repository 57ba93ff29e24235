/*
 * Maintains the scene's list of enabled box colliders, answers point queries from it and reports
 * when trigger pairs start or stop touching. Each step rebuilds the sorted list of touching pairs,
 * compares it with the one from the step before and then keeps it for the next. The callbacks run
 * component code in the middle of this work, which is why the pairs hold weak references.
 */
#include "platform/world/box_collider_2d.h"

#include "platform/engine.h"
#include "platform/game_object.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

BoxCollider2D::BoxCollider2D() = default;

// The scene list holds raw pointers, so an entry must not outlive its collider. Erasing one that
// OnDisable already removed does nothing.
BoxCollider2D::~BoxCollider2D() { std::erase(scene()._colliders, this); }

void BoxCollider2D::OnEnable() {
  auto& colliders = scene()._colliders;
  // Adding at the end, and only once, is what lets the point queries find the most recently
  // enabled collider first by walking backwards.
  if (std::find(colliders.begin(), colliders.end(), this) == colliders.end()) colliders.push_back(this);
}

void BoxCollider2D::OnDisable() {
  // Leaves the list before the partners are told, so a point query made from their callbacks no
  // longer finds this collider.
  std::erase(scene()._colliders, this);
  if (ITriggerStep* step = engine().triggerStep()) step->ColliderLeaving(*this);
}

Rect BoxCollider2D::bounds() const {
  Vector3 scale = transform().lossyScale();
  Vector3 centre = transform().TransformPoint({offset.x, offset.y, 0});
  // The absolute value keeps a mirrored object from getting a negative width: size 2 at scale -1.5
  // gives 3.
  float w = std::fabs(size.x * scale.x);
  float h = std::fabs(size.y * scale.y);
  return {centre.x - w / 2, centre.y - h / 2, w, h};
}

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  Rect b = bounds();
  return world.x >= b.xMin() && world.x <= b.xMax() && world.y >= b.yMin() && world.y <= b.yMax();
}

void Physics2D::OverlapPointAll(const Scene& scene, Vector2 point, uint32_t layerMask,
                                std::vector<BoxCollider2D*>& out) {
  const auto& all = scene.colliders();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    BoxCollider2D* collider = *it;
    if (!collider->isActiveAndEnabled()) continue;
    int layer = collider->gameObject().layer();
    // The range check must come first, because shifting a 32-bit value by a negative amount or by
    // 32 and more is undefined.
    if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u) == 0) continue;
    if (collider->OverlapPoint(point)) out.push_back(collider);
  }
}

// Walks like OverlapPointAll but stops at the first hit, and returns nullptr when nothing matches.
BoxCollider2D* Physics2D::OverlapPoint(const Scene& scene, Vector2 point, uint32_t layerMask) {
  const auto& all = scene.colliders();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    BoxCollider2D* collider = *it;
    if (!collider->isActiveAndEnabled()) continue;
    int layer = collider->gameObject().layer();
    if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u) == 0) continue;
    if (collider->OverlapPoint(point)) return collider;
  }
  return nullptr;
}

TriggerContacts::TriggerContacts() {
  // The buffers keep their storage between steps, so a step allocates only when it outgrows them.
  _contacts.reserve(64);
  _next.reserve(64);
  _colliders.reserve(64);
}

void TriggerContacts::ColliderLeaving(BoxCollider2D& collider) {
  int64_t id = collider.instanceId();
  // Take the pairs out first: the partners' callbacks may disable more colliders.
  for (size_t i = 0; i < _contacts.size();) {
    if (_contacts[i].idA != id && _contacts[i].idB != id) {
      ++i;
      continue;
    }
    WeakRef<BoxCollider2D> partner = _contacts[i].idA == id ? _contacts[i].b : _contacts[i].a;
    // The index stays where it is after the erase, because the next pair slides into this slot.
    _contacts.erase(_contacts.begin() + static_cast<std::ptrdiff_t>(i));
    if (BoxCollider2D* other = partner.Get()) Tell(*other, collider, false);
  }
}

void TriggerContacts::Tell(BoxCollider2D& receiver, BoxCollider2D& other, bool enter) {
  GameObject& object = receiver.gameObject();
  if (object.destroyRequested() || !receiver.isActiveAndEnabled()) return;
  const auto& components = object.components();
  // Indexes are used instead of iterators because a handler may grow the component list, which
  // iterators would not survive.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    auto* handler = dynamic_cast<ITriggerHandler2D*>(c);
    if (!handler || !c->isActiveAndEnabled()) continue;
    if (enter)
      handler->OnTriggerEnter2D(other);
    else
      handler->OnTriggerExit2D(other);
  }
}

void TriggerContacts::StepContacts(Engine& engine) {
  Scene& scene = engine.scene();
  _colliders.clear();
  for (BoxCollider2D* collider : scene.colliders()) {
    if (collider->isActiveAndEnabled() && !collider->gameObject().destroyRequested()) {
      // These raw pointers are used only while pairs are gathered, before the first callback of
      // the step can destroy a collider.
      _colliders.push_back(collider);
    }
  }
  _next.clear();
  for (size_t i = 0; i < _colliders.size(); ++i) {
    for (size_t j = i + 1; j < _colliders.size(); ++j) {
      BoxCollider2D* a = _colliders[i];
      BoxCollider2D* b = _colliders[j];
      if (!a->isTrigger && !b->isTrigger) continue;
      // Two colliders on the same object never form a contact.
      if (&a->gameObject() == &b->gameObject()) continue;
      Rect ra = a->bounds();
      Rect rb = b->bounds();
      bool touching =
          ra.xMin() <= rb.xMax() && rb.xMin() <= ra.xMax() && ra.yMin() <= rb.yMax() && rb.yMin() <= ra.yMax();
      if (!touching) continue;
      // The smaller id goes first, so ids 7 and 3 are stored as (3, 7) whichever was enabled
      // first. Otherwise a change of list order would look like one contact ending and another
      // starting.
      if (a->instanceId() > b->instanceId()) std::swap(a, b);
      _next.push_back({a->instanceId(), b->instanceId(), a, b});
    }
  }
  std::sort(_next.begin(), _next.end());
  // Ended contacts first, then new ones, each in pair order. Callbacks may change colliders, so the
  // handles are checked at each call.
  size_t i = 0, j = 0;
  // Both lists are sorted, so one parallel walk finds the differences. With old pairs (1,2), (3,4)
  // and new pairs (3,4), (5,6), this pass reports the end of (1,2) and the next pass reports the
  // start of (5,6).
  while (i < _contacts.size() || j < _next.size()) {
    if (j >= _next.size() || (i < _contacts.size() && _contacts[i] < _next[j])) {
      Contact& gone = _contacts[i++];
      BoxCollider2D* a = gone.a.Get();
      BoxCollider2D* b = gone.b.Get();
      if (a && b) {
        Tell(*a, *b, false);
        if ((b = gone.b.Get()) && (a = gone.a.Get())) Tell(*b, *a, false);
      }
    } else if (i >= _contacts.size() || _next[j] < _contacts[i]) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  i = j = 0;
  while (j < _next.size()) {
    if (i < _contacts.size() && _contacts[i] < _next[j]) {
      ++i;
    } else if (i < _contacts.size() && _contacts[i].SamePair(_next[j])) {
      ++i;
      ++j;
    } else {
      Contact& fresh = _next[j++];
      BoxCollider2D* a = fresh.a.Get();
      BoxCollider2D* b = fresh.b.Get();
      if (a && b) {
        Tell(*a, *b, true);
        // Both handles are read again because the first callback may have destroyed either
        // collider.
        if ((b = fresh.b.Get()) && (a = fresh.a.Get())) Tell(*b, *a, true);
      }
    }
  }
  std::swap(_contacts, _next);
}

}  // namespace Zorbel::Platform
