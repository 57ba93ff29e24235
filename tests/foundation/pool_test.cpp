// The object pool: copies made up front, hand-out order, double returns, objects from no pool, a pool
// that runs out, and the set-up walk over IPoolable components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/pool_mgr.h"
#include "foundation/return_to_pool.h"
#include "foundation/zb_exception.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

using namespace Zorbel::Pool;
using Zorbel::Platform::Engine;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::LogCapture;
using Zorbel::Platform::LogLevel;

namespace {

// Records the pool component it was set up with and every hand-out and return it sees.
class Glow : public Zorbel::Platform::Component, public IPoolable {
 public:
  // Subscribes to the pool component of the same copy. The listeners capture this object, so it
  // has to live as long as that component can raise the events.
  void SetUpPoolableComp(PoolComp* poolComp) override {
    setUpWith = poolComp;
    poolComp->OnCreate.AddListener([this] { events.push_back("create"); });
    poolComp->OnRelease.AddListener([this] { events.push_back("release"); });
  }
  PoolComp* setUpWith = nullptr;
  std::vector<std::string> events;
};

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    // The recording component sits on a child, so the pool's set-up has to search below the root
    // of each copy to find it.
    engine.templates().Register("Gem", [](GameObject& root) {
      root.AddComponent<ReturnToPool>();
      GameObject& child = root.scene().CreateGameObject("Shine", &root);
      child.AddComponent<Glow>();
    });
    gem = &engine.scene().Instantiate("Gem");
    gem->SetActive(false);
  }

  // Also used on copies waiting in the pool, which are inactive; hence the true argument.
  static Glow& GlowOf(GameObject& copy) { return *copy.GetComponentInChildren<Glow>(true); }

  // Members are destroyed in reverse order, so the log capture goes before the engine. Both exist
  // before the constructor body creates the template.
  Engine engine;
  GameObject* gem = nullptr;
  LogCapture capture;
};

}  // namespace

TEST_F(PoolTest, PoolHoldsInactiveNumberedCopiesSetUpForTheirPool) {
  PoolMgr& pool = PoolMgr::Instance();
  EXPECT_EQ(pool.gameObject().name(), "PoolMgr");
  EXPECT_EQ(&PoolMgr::Instance(), &pool);
  EXPECT_FALSE(pool.HasPool(*gem));
  pool.CreatePool(*gem, 3);
  EXPECT_TRUE(pool.IsReady());
  EXPECT_TRUE(pool.HasPool(*gem));

  const auto& copies = pool.gameObject().children();
  ASSERT_EQ(copies.size(), 3u);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    GameObject& copy = *copies[i];
    // Copies are named after the template plus a number counted from 0: Gem0, Gem1, Gem2.
    EXPECT_EQ(copy.name(), "Gem" + std::to_string(i));
    EXPECT_FALSE(copy.activeSelf());
    PoolComp* poolComp = copy.GetComponent<PoolComp>();
    ASSERT_NE(poolComp, nullptr);
    EXPECT_EQ(poolComp->Key, "Gem");
    EXPECT_EQ(poolComp->PrefabParent, gem);
    EXPECT_FALSE(poolComp->IsAlive);
    EXPECT_EQ(GlowOf(copy).setUpWith, poolComp);
  }

  // The key "Gem" is taken, so this logs an error and makes no copies: the three from the first
  // call remain, not five.
  pool.CreatePool(*gem, 2);
  EXPECT_TRUE(capture.Has(LogLevel::Error, "Key already exist in pool. Rename prefab."));
  EXPECT_EQ(pool.gameObject().childCount(), 3u);
}

// The free list is a queue. From Gem0, Gem1, Gem2 the first two are handed out; giving Gem0 back
// puts it behind Gem2, so the next two hand-outs are Gem2 and then Gem0.
TEST_F(PoolTest, HandsOutTheCopyGivenBackLongestAgo) {
  PoolMgr& pool = PoolMgr::Instance();
  pool.CreatePool(*gem, 3);
  GameObject& first = pool.CreateInstance(*gem);
  GameObject& second = pool.CreateInstance(*gem);
  EXPECT_EQ(first.name(), "Gem0");
  EXPECT_EQ(second.name(), "Gem1");
  EXPECT_TRUE(first.activeSelf());
  EXPECT_TRUE(first.GetComponent<PoolComp>()->IsAlive);
  EXPECT_EQ(first.parent(), &pool.gameObject());

  first.GetComponent<ReturnToPool>()->DestroyGameobject();
  EXPECT_FALSE(first.activeSelf());
  EXPECT_FALSE(first.GetComponent<PoolComp>()->IsAlive);
  EXPECT_EQ(pool.CreateInstance(*gem).name(), "Gem2");
  EXPECT_EQ(&pool.CreateInstance(*gem), &first);
  // The list starts with the first hand-out: making the copy for the pool recorded no "create".
  EXPECT_EQ(GlowOf(first).events, (std::vector<std::string>{"create", "release", "create"}));
  EXPECT_EQ(pool.InstanceParent(first), gem);
}

TEST_F(PoolTest, GivingBackTwiceIsLoggedAndChangesNothing) {
  PoolMgr& pool = PoolMgr::Instance();
  pool.CreatePool(*gem, 2);
  GameObject& copy = pool.CreateInstance(*gem);
  GameObject& moved = engine.scene().CreateGameObject("Board");
  // Users may move a copy under another parent while they hold it; the return has to undo that.
  copy.SetParent(&moved);
  pool.Destroy(copy);
  EXPECT_EQ(copy.parent(), &pool.gameObject()) << "a returned copy goes back under the manager";
  // The second return logs an error and stops before the release event, so listeners do not clean
  // up twice.
  pool.Destroy(copy);
  EXPECT_EQ(capture.Messages(LogLevel::Error), std::vector<std::string>{"Gem0 object already in pool."});
  EXPECT_EQ(GlowOf(copy).events, (std::vector<std::string>{"create", "release"}));
  // The free list holds the copy once: two hand-outs give two different copies.
  EXPECT_EQ(pool.CreateInstance(*gem).name(), "Gem1");
  // If the second return had queued the copy again, two users could end up holding the same
  // object.
  EXPECT_EQ(&pool.CreateInstance(*gem), &copy);
}

// A missing pool is no hard failure: the caller gets a usable copy and a warning. Its pool
// component has an empty key, so on return no pool is found, an error is logged and the object is
// destroyed.
TEST_F(PoolTest, TemplateWithoutPoolGivesAWorkingCopyThatIsDestroyedOnReturn) {
  PoolMgr& pool = PoolMgr::Instance();
  GameObject& loose = pool.CreateInstance(*gem);
  EXPECT_TRUE(capture.Has(LogLevel::Warning,
                          "No such prefab in pool, create pool before instantiating. Creating new Non Pool instance"));
  PoolComp* poolComp = loose.GetComponent<PoolComp>();
  ASSERT_NE(poolComp, nullptr);
  EXPECT_TRUE(poolComp->Key.empty());
  EXPECT_EQ(poolComp->PrefabParent, gem);

  Zorbel::Platform::WeakRef<GameObject> handle(loose);
  pool.Destroy(loose);
  EXPECT_TRUE(capture.Has(LogLevel::Error, "No such prefab in pool."));
  // The destroyed object is checked after a tick, through a weak handle, because the reference
  // `loose` must not be used any more.
  engine.Tick(1 / 60.0f);
  EXPECT_FALSE(handle);

  // Never went through the manager, so there is no template to report: the result is null and a
  // warning is logged.
  GameObject& plain = engine.scene().CreateGameObject("Plain");
  EXPECT_EQ(pool.InstanceParent(plain), nullptr);
  EXPECT_TRUE(capture.Has(LogLevel::Warning, "Instance not created using PoolMgr."));
}

TEST_F(PoolTest, ExhaustedPoolGrowsByOneCopy) {
  PoolMgr& pool = PoolMgr::Instance();
  pool.CreatePool(*gem, 1);
  GameObject& first = pool.CreateInstance(*gem);
  // The single copy is already out, so the pool makes another, numbered on as Gem1. It is a full
  // member with the pool's key, and its return is accepted without an error.
  GameObject& extra = pool.CreateInstance(*gem);
  EXPECT_NE(&first, &extra);
  EXPECT_EQ(extra.name(), "Gem1");
  EXPECT_EQ(extra.GetComponent<PoolComp>()->Key, "Gem");
  EXPECT_TRUE(capture.Has(LogLevel::Warning, "Pool Gem ran out of copies; it now holds 2."));
  // Returned in the opposite order of hand-out, so the grown copy is first in the queue and comes
  // out next.
  pool.Destroy(extra);
  pool.Destroy(first);
  EXPECT_EQ(&pool.CreateInstance(*gem), &extra);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// A component stands for the object it sits on: the pool is made from that object, and the
// hand-out gives the matching component of the copy.
TEST_F(PoolTest, TypedFormsUseTheComponentsObject) {
  PoolMgr& pool = PoolMgr::Instance();
  ReturnToPool& prefabComponent = *gem->GetComponent<ReturnToPool>();
  pool.CreatePool(prefabComponent, 1);
  ReturnToPool* handedOut = pool.CreateInstance(prefabComponent);
  ASSERT_NE(handedOut, nullptr);
  EXPECT_EQ(handedOut->gameObject().name(), "Gem0");
}

TEST_F(PoolTest, GrowingAfterTheTemplateIsGoneFailsClearly) {
  PoolMgr& pool = PoolMgr::Instance();
  pool.CreatePool(*gem, 1);
  // The tick lets the destruction take effect before the pool is used again.
  engine.scene().Destroy(*gem);
  engine.Tick(1 / 60.0f);
  GameObject& sameName = engine.scene().Instantiate("Gem");  // pools are keyed by name
  GameObject& copy = pool.CreateInstance(sameName);
  EXPECT_EQ(copy.name(), "Gem0");
  EXPECT_EQ(pool.InstanceParent(copy), nullptr) << "the template it was made from is gone";
  // The only copy is out, so the pool has to grow, and for that it needs the template it was
  // created with. The living object of the same name finds the pool but does not replace that
  // template.
  EXPECT_THROW(pool.CreateInstance(sameName), Zorbel::Base::ZbException);
}
