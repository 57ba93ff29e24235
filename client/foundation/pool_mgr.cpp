/*
 * Moves copies between a pool's free list and the game. CreatePool fills the list through AddCopy,
 * CreateInstance takes from its front, and Destroy finds the pool again through the Key that
 * AddCopy stored on the copy. Changing Key after creation would therefore cut a copy off from its
 * pool. The list holds plain pointers, so a free copy has to stay in existence until it is handed
 * out.
 */
#include "foundation/pool_mgr.h"

#include <algorithm>

#include "foundation/zb_exception.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Pool {

using Zorbel::Platform::Debug;
using Zorbel::Platform::GameObject;

PoolMgr& PoolMgr::Instance() {
  // The weak reference reads as empty once its manager is destroyed, which leads to a fresh
  // search.
  if (PoolMgr* known = _instance.Get()) return *known;
  Zorbel::Platform::Engine* engine = Zorbel::Platform::Engine::Current();
  if (engine == nullptr) throw Zorbel::Base::ZbException("PoolMgr needs a running engine.");
  PoolMgr* manager = engine->scene().FindObjectOfType<PoolMgr>();
  if (manager == nullptr) manager = &engine->scene().CreateGameObject("PoolMgr").AddComponent<PoolMgr>();
  _instance = manager;
  return *manager;
}

bool PoolMgr::HasPool(const GameObject& prefab) {
  EnsurePoolMap();
  return _gameObjPool.contains(prefab.name());
}

void PoolMgr::CreatePool(GameObject& prefab, int32_t poolSize) {
  EnsurePoolMap();
  if (_gameObjPool.contains(prefab.name())) {
    Debug::LogError("Key already exist in pool. Rename prefab.");
    return;
  }
  const std::string key = prefab.name();
  Pool& pool = _gameObjPool[key];
  pool.prefab = &prefab;
  // A negative size is clamped before the cast, which would otherwise turn -1 into a huge
  // capacity.
  pool.free.reserve(static_cast<std::size_t>(std::max(poolSize, 0)));
  for (int32_t i = 0; i < poolSize; ++i) AddCopy(key, pool);
}

void PoolMgr::AddCopy(const std::string& key, Pool& pool) {
  if (!pool.prefab) throw Zorbel::Base::ZbException("The template of pool " + key + " no longer exists.");
  GameObject& copy = scene().Instantiate(*pool.prefab, &gameObject());
  copy.SetName(copy.name() + std::to_string(pool.copies++));
  PoolComp* poolComp = copy.GetComponent<PoolComp>();
  if (poolComp == nullptr) poolComp = &copy.AddComponent<PoolComp>();
  poolComp->Key = key;
  poolComp->PrefabParent = pool.prefab;
  poolComp->InitPooledObject();
  // Reset after the virtual set-up, so a copy enters the free list as not handed out, whatever an
  // override did.
  poolComp->IsAlive = false;
  // Room for every copy, so giving copies back never allocates.
  if (pool.free.capacity() < static_cast<std::size_t>(pool.copies))
    pool.free.reserve(static_cast<std::size_t>(pool.copies) * 2);
  pool.free.push_back(poolComp);
  copy.SetActive(false);
}

GameObject& PoolMgr::CreateInstance(GameObject& prefab) {
  EnsurePoolMap();
  auto found = _gameObjPool.find(prefab.name());
  if (found == _gameObjPool.end()) {
    Debug::LogWarning("No such prefab in pool, create pool before instantiating. Creating new Non Pool instance");
    GameObject& copy = scene().Instantiate(prefab);
    PoolComp* poolComp = copy.GetComponent<PoolComp>();
    if (poolComp == nullptr) poolComp = &copy.AddComponent<PoolComp>();
    poolComp->PrefabParent = &prefab;
    return copy;
  }
  Pool& pool = found->second;
  if (pool.free.empty()) {
    AddCopy(found->first, pool);
    Debug::LogWarning("Pool " + found->first + " ran out of copies; it now holds " + std::to_string(pool.copies) + ".");
  }
  // Taken off the list before it is woken, so nothing its activation runs can hand it out again.
  PoolComp* copy = pool.free.front();
  // Erasing at the front shifts the remaining pointers down, which keeps them in order of return.
  pool.free.erase(pool.free.begin());
  copy->gameObject().SetActive(true);
  copy->IsAlive = true;
  copy->OnCreate.Invoke();
  return copy->gameObject();
}

void PoolMgr::Destroy(GameObject& object) {
  EnsurePoolMap();
  PoolComp* copy = object.GetComponent<PoolComp>();
  if (copy == nullptr) {
    scene().Destroy(object);
    return;
  }
  auto found = _gameObjPool.find(copy->Key);
  // A copy made without a pool has an empty Key and ends here: it is destroyed, not kept.
  if (copy->Key.empty() || found == _gameObjPool.end()) {
    Debug::LogError("No such prefab in pool.");
    scene().Destroy(object);
    return;
  }
  std::vector<PoolComp*>& free = found->second.free;
  // A copy listed twice would later be handed to two callers.
  if (std::find(free.begin(), free.end(), copy) != free.end()) {
    Debug::LogError(object.name() + " object already in pool.");
    return;
  }
  // Listed before OnRelease runs, so a listener that gives the same copy back again stops at the
  // check above.
  free.push_back(copy);
  object.SetParent(&gameObject(), false);
  copy->IsAlive = false;
  copy->OnRelease.Invoke();
  object.SetActive(false);
}

GameObject* PoolMgr::InstanceParent(const GameObject& object) {
  EnsurePoolMap();
  const PoolComp* copy = object.GetComponent<PoolComp>();
  if (copy == nullptr) {
    Debug::LogWarning("Instance not created using PoolMgr.");
    return nullptr;
  }
  return copy->PrefabParent.Get();
}

}  // namespace Zorbel::Pool
