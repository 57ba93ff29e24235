/*
 * Ties a particle emitter to its copy's hand-out and return through listeners, so set-up belongs
 * once per copy.
 */
#include "foundation/particles_pool_comp.h"

void ParticlesPoolComp::InitPooledObject() {
  SetUpPoolables(gameObject());
  _pSystem = GetComponentInParent<Zorbel::Platform::ParticleSystem>(true);
  OnCreate.AddListener([this] {
    if (_pSystem != nullptr) _pSystem->Play();
  });
  OnRelease.AddListener([this] {
    if (_pSystem != nullptr) _pSystem->Clear();
  });
  if (_pSystem != nullptr) _pSystem->Play();
}
