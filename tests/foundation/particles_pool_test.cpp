// Pooled particle effects restart on hand-out and drop their particles on return.
#include <gtest/gtest.h>

#include "foundation/particles_pool_comp.h"
#include "foundation/pool_mgr.h"
#include "platform/engine.h"

using Zorbel::Platform::Engine;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::ParticleSystem;

TEST(ParticlesPoolCompTest, EmitterPlaysOnHandOutAndClearsOnReturn) {
  Engine engine;
  engine.templates().Register("Sparks", [](GameObject& root) {
    // Keeps the emitter from starting by itself, so that playing can be put down to the pool
    // component.
    root.AddComponent<ParticleSystem>().playOnAwake = false;
    root.AddComponent<ParticlesPoolComp>();
  });
  engine.templates().Register("Plain", [](GameObject& root) { root.AddComponent<ParticlesPoolComp>(); });
  GameObject& sparks = engine.scene().Instantiate("Sparks");
  GameObject& plain = engine.scene().Instantiate("Plain");
  sparks.SetActive(false);
  plain.SetActive(false);

  auto& pool = Zorbel::Pool::PoolMgr::Instance();
  pool.CreatePool(*sparks.GetComponent<ParticlesPoolComp>(), 1);
  pool.CreatePool(plain, 1);
  // With a pool of one, the manager's first child is the copy that will be handed out, so its
  // emitter can be watched before and after.
  ParticleSystem& emitter = *pool.gameObject().GetChild(0).GetComponent<ParticleSystem>();
  EXPECT_TRUE(emitter.isPlaying()) << "started once when the copy was made";

  // The emitter has been playing since the copy was made; stopping it first makes the later check
  // show a restart on hand-out.
  emitter.Stop();
  ParticlesPoolComp* copy = pool.CreateInstance(*sparks.GetComponent<ParticlesPoolComp>());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<ParticleSystem>(), &emitter);
  EXPECT_TRUE(emitter.isPlaying());
  // Gives the return something to clear: the count must drop from 5 to 0.
  emitter.Emit(5);
  EXPECT_EQ(emitter.particleCount(), 5);
  pool.Destroy(copy->gameObject());
  EXPECT_EQ(emitter.particleCount(), 0);

  // Without an emitter, hand-out and return do nothing more.
  GameObject& plainCopy = pool.CreateInstance(plain);
  pool.Destroy(plainCopy);
  EXPECT_FALSE(plainCopy.activeSelf());
}
