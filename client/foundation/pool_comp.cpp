/*
 * Passes a pooled copy's hand-out and return on to its listeners, and introduces the copy to its
 * IPoolable components. IsAlive changes before the event fires, so a listener already reads the
 * new state.
 */
#include "foundation/pool_comp.h"

#include "platform/game_object.h"

namespace Zorbel::Pool {

void PoolComp::InitPooledObject() { SetUpPoolables(gameObject()); }

void PoolComp::DoEnable() {
  IsAlive = true;
  OnCreate.Invoke();
}

void PoolComp::DoDisable() {
  IsAlive = false;
  OnRelease.Invoke();
}

void PoolComp::SetUpPoolables(Zorbel::Platform::GameObject& object) {
  for (const auto& component : object.components()) {
    if (auto* poolable = dynamic_cast<IPoolable*>(component.get())) poolable->SetUpPoolableComp(this);
  }
  for (Zorbel::Platform::GameObject* child : object.children()) SetUpPoolables(*child);
}

}  // namespace Zorbel::Pool
