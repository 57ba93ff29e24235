#pragma once
// The component on every pooled copy, and the interface through which the copy's other components
// learn about it.
#include <string>

#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/weak_ref.h"

namespace Zorbel::Pool {

class PoolComp;

// Implemented by components that react to their copy being handed out and taken back.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual void SetUpPoolableComp(PoolComp* poolComp) = 0;
};

class PoolComp : public Zorbel::Platform::Component {
 public:
  // The template object the copy was made from; reads as empty once the template is destroyed.
  Zorbel::Platform::WeakRef<Zorbel::Platform::GameObject> PrefabParent;
  // Called when the copy is handed out and when it is taken back.
  Zorbel::Base::HookEvent<> OnCreate;
  Zorbel::Base::HookEvent<> OnRelease;
  // True while the copy is handed out.
  bool IsAlive = false;
  // The name of its pool; empty for a copy made outside any pool.
  std::string Key;

  // Runs the set-up walk on its own object. Called once, when the copy is made.
  virtual void InitPooledObject();

  // Content hooks: the same steps the manager performs on hand-out and return.
  void DoEnable();
  void DoDisable();

 protected:
  // Every IPoolable component of `object` receives SetUpPoolableComp(this), then the walk continues
  // into each child, depth first, in child order.
  void SetUpPoolables(Zorbel::Platform::GameObject& object);
};

}  // namespace Zorbel::Pool
