/*
 * Plays and stops a particle system, sets a particle material by index, and passes a system's
 * stopped event on to a hook.
 */
#include "presentation/particles_components.h"

void ParticlesController::Play() {
  if (_pSystem == nullptr) return;
  _pSystem->Clear();
  _pSystem->Play();
}

void ParticlesController::Stop() {
  if (_pSystem != nullptr) _pSystem->Stop();
}

void ParticlesMatch::SetSymbol(int index) {
  // Stored before the checks, so a choice made before Start is the one Start applies.
  _index = index;
  if (_symbolsPSystem == nullptr || index < 0 || static_cast<std::size_t>(index) >= _symbolsMat.size()) return;
  _symbolsPSystem->sharedMaterial = _symbolsMat[static_cast<std::size_t>(index)];
}

void ParticlesStoppedEventTrigger::Awake() {
  auto* system = GetComponent<Zorbel::Platform::ParticleSystem>();
  if (system == nullptr) return;
  _system = system;
  _listener = system->onStopped.AddListener([this] { _onParticlesStopped.Invoke(); });
}

// The listener captures this component, so it must go when the component does; the weak reference
// covers a system destroyed earlier.
void ParticlesStoppedEventTrigger::OnDestroy() {
  if (auto* system = _system.Get()) system->onStopped.RemoveListener(_listener);
}
