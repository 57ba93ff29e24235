#pragma once
// Object pools: for each template object a number of inactive copies made up front, handed out on
// request and taken back when the game is done with them, so that short-lived objects (symbols,
// bombs, effects) are not built again during play.
//
// Pools are keyed by the template's name: two templates with the same name cannot both have one.
// Copies are handed out from the front of the free list and given back to its end, so the copy given
// back longest ago is handed out next. When every copy of a pool is handed out, the pool grows by one
// copy (with a warning in the engine log, so the content's pool size can be raised); handing out and
// giving back otherwise allocate nothing.
//
// A template is a scene object built from a content template and kept inactive; its copies are made
// with Scene::Instantiate, which builds the template again.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/pool_comp.h"
#include "platform/component.h"
#include "platform/weak_ref.h"

namespace Zorbel::Pool {

class PoolMgr : public Zorbel::Platform::Component {
 public:
  // The current manager: the one known, else the first in the running engine's scene, else a new
  // object "PoolMgr" with a PoolMgr component. Fails with ZbException when no engine is running.
  static PoolMgr& Instance();

  bool IsReady() const { return _isReady; }

  bool HasPool(const Zorbel::Platform::GameObject& prefab);

  // Makes `poolSize` inactive copies of `prefab`, named after it with their index appended, under this
  // manager's object. A second pool for the same name is refused with an error log.
  void CreatePool(Zorbel::Platform::GameObject& prefab, int32_t poolSize);
  template <class T>
  void CreatePool(T& component, int32_t poolSize) {
    CreatePool(component.gameObject(), poolSize);
  }

  // Hands out a free copy: active, alive, OnCreate called, still under this manager's object. For a
  // template without a pool it logs a warning and returns a copy made outside any pool.
  Zorbel::Platform::GameObject& CreateInstance(Zorbel::Platform::GameObject& prefab);
  template <class T>
  T* CreateInstance(T& component) {
    return CreateInstance(component.gameObject()).template GetComponent<T>();
  }

  // Gives a copy back to its pool; destroys an object that belongs to no pool.
  void Destroy(Zorbel::Platform::GameObject& object);

  // The template `object` was made from, or nullptr (with a warning) for an object not made here;
  // nullptr as well once that template has been destroyed.
  Zorbel::Platform::GameObject* InstanceParent(const Zorbel::Platform::GameObject& object);

 private:
  struct Pool {
    Zorbel::Platform::WeakRef<Zorbel::Platform::GameObject> prefab;
    std::vector<PoolComp*> free;  // in the order the copies became free
    int32_t copies = 0;           // copies made so far (names end in 0 .. copies - 1)
  };

  void EnsurePoolMap() { _isReady = true; }
  // Makes the next copy of `pool`'s template and adds it to the free list.
  void AddCopy(const std::string& key, Pool& pool);

  static inline Zorbel::Platform::WeakRef<PoolMgr> _instance;
  bool _isReady = false;
  std::unordered_map<std::string, Pool> _gameObjPool;
};

}  // namespace Zorbel::Pool
