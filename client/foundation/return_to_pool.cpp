/*
 * Looks the manager up at each call, so no reference is kept.
 */
#include "foundation/return_to_pool.h"

#include "foundation/pool_mgr.h"

namespace Zorbel::Pool {

void ReturnToPool::DestroyGameobject() { PoolMgr::Instance().Destroy(gameObject()); }

}  // namespace Zorbel::Pool
