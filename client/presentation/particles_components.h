#pragma once
// Particle system handles for content hooks.
//   ParticlesController           Play() clears and plays the system; Stop() stops it; System().
//   ParticlesMatch                gives the particles material number _index at start and on
//                                 SetSymbol(index) (the matched symbol's look).
//   ParticlesStoppedEventTrigger  fires _onParticlesStopped when the system on its object stops.
#include <memory>
#include <vector>

#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/ui/ui_event.h"
#include "platform/world/particle_system.h"
#include "platform/world/sprite_renderer.h"

class ParticlesController : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::ParticleSystem* _pSystem = nullptr;

  void Play();
  void Stop();
  Zorbel::Platform::ParticleSystem* System() const { return _pSystem; }
};

class ParticlesMatch : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::ParticleSystemRenderer* _symbolsPSystem = nullptr;
  std::vector<std::shared_ptr<Zorbel::Platform::Material>> _symbolsMat;
  int _index = 0;

  void SetSymbol(int index);

 protected:
  void Start() override { SetSymbol(_index); }
};

class ParticlesStoppedEventTrigger : public Zorbel::Platform::Component {
 public:
  Zorbel::Base::HookEvent<> _onParticlesStopped;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Zorbel::Platform::WeakRef<Zorbel::Platform::ParticleSystem> _system;
  Zorbel::Platform::UIEvent<>::ListenerId _listener = 0;
};
