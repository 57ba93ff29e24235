#pragma once
// The pool component of pooled particle effects: the emitter restarts when the copy is handed out and
// drops its particles when the copy is taken back.
#include "foundation/pool_comp.h"
#include "platform/world/particle_system.h"

class ParticlesPoolComp : public Zorbel::Pool::PoolComp {
 public:
  // Runs the set-up walk, finds the emitter on this object or a parent, joins "play" to OnCreate and
  // "clear" to OnRelease, and starts the emitter once. Without an emitter both steps do nothing.
  void InitPooledObject() override;

 private:
  Zorbel::Platform::ParticleSystem* _pSystem = nullptr;
};
