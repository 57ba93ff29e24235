/*
 * Emits, moves and retires particles, and chooses the sprite they are drawn with. Update hands the
 * frame time to Simulate, which fires bursts, emits by rate, then ages and moves the particles and
 * drops the dead ones. Automatic and manual emission both end in EmitOne, which enforces the
 * particle limit.
 */
#include "platform/world/particle_system.h"

#include "platform/asset_libraries.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

ParticleSystemRenderer::ParticleSystemRenderer() : sharedMaterial(SpriteRenderer::DefaultMaterial()) {}

const Sprite* ParticleSystemRenderer::DrawnSprite() const {
  if (sprite) return sprite;
  if (sharedMaterial && sharedMaterial->mainTexture) return sharedMaterial->mainTexture;
  return engine().assets().sprites().Find("particle_dot");
}

ParticleSystem::ParticleSystem() {
  if (!gameObject().GetComponent<ParticleSystemRenderer>()) gameObject().AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::Awake() {
  // Each emitter gets its own sequence from the engine's seeded random numbers.
  _random.seed(static_cast<uint32_t>(engine().random().Range(0, 1 << 30)));
  // The lower bound of 0 keeps a negative maxParticles from turning into a huge unsigned size.
  _particles.reserve(static_cast<size_t>(std::max(0, maxParticles)));
}

void ParticleSystem::OnEnable() {
  if (playOnAwake && !_playing) Play();
}

void ParticleSystem::Play() {
  // Resuming returns early, so time and emission debt carry on and the bursts at time 0 are not
  // repeated.
  if (_paused) {
    _paused = false;
    return;
  }
  if (!_playing) {
    _time = 0;
    _emitDebt = 0;
  }
  _playing = true;
  _emitting = true;
  _stopReported = false;
  // maxParticles may have been raised since Awake.
  if (_particles.capacity() < static_cast<size_t>(std::max(0, maxParticles)))
    _particles.reserve(static_cast<size_t>(maxParticles));
  // Bursts at time 0 leave at once.
  for (const Burst& burst : bursts) {
    if (burst.time <= 0) Emit(burst.count);
  }
}

void ParticleSystem::Stop(bool clear) {
  // onStopped is not raised here; Simulate raises it once no particle is left.
  _playing = false;
  _paused = false;
  _emitting = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() {
  if (_playing) _paused = true;
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
  // Particles emitted by hand on an idle system make onStopped due again once they have died.
  if (count > 0) _stopReported = false;
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(_particles.size()) >= maxParticles) return;
  Particle p;
  float spin = Random01() * 2 * kPi;
  Vector3 direction{std::cos(spin), std::sin(spin), 0};
  switch (shape) {
    case ShapeType::Point:
      break;
    case ShapeType::Circle: {
      // The square root spreads particles evenly over the area; without it they would crowd the
      // centre. A random 0.25 lands at half the radius.
      float r = radius * std::sqrt(Random01());
      p.position = direction * r;
      break;
    }
    case ShapeType::Cone: {
      float spread = (Random01() * 2 - 1) * angle * kPi / 180.0f;
      // The spread runs from -angle to +angle around straight up, so angle is half the full
      // opening.
      direction = {-std::sin(spread), std::cos(spread), 0};
      p.position = Vector3{(Random01() * 2 - 1) * radius, 0, 0};
      break;
    }
    case ShapeType::Box:
      p.position = {(Random01() - 0.5f) * boxSize.x, (Random01() - 0.5f) * boxSize.y, 0};
      break;
  }
  p.velocity = direction * startSpeed;
  p.lifetime = std::max(0.01f, startLifetime);
  p.size = startSizeMin + (startSizeMax - startSizeMin) * Random01();
  p.color = startColor;
  // Converted once at birth, so a later move of the emitter does not drag these particles along.
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform().TransformPoint(p.position);
    p.velocity = transform().TransformVector(p.velocity);
  }
  _particles.push_back(p);
}

void ParticleSystem::Update() {
  if (_paused) return;
  Simulate(engine().clock().deltaTime());
}

void ParticleSystem::Simulate(float deltaTime) {
  if (deltaTime <= 0) return;
  if (_emitting) {
    float before = _time;
    _time += deltaTime;
    for (const Burst& burst : bursts) {
      if (burst.time > 0) {
        // With a loop every lap fires the burst again.
        float lap = loop && duration > 0 ? duration : 1e30f;
        // Finds the first firing after the previous time. With duration 2, a burst at 0.5 and a
        // step from 2.4 to 2.6, k is 1 and the firing time 2.5 falls inside the step.
        float k = std::floor((before - burst.time) / lap) + 1;
        if (burst.time + k * lap <= _time && (loop || burst.time > before)) Emit(burst.count);
      }
    }
    _emitDebt += rateOverTime * deltaTime;
    // The fraction is carried over: a rate of 10 with steps of 0.016 adds 0.16 each time, so the
    // seventh step emits one particle and keeps 0.12.
    int count = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(count);
    Emit(count);
    if (!loop && _time >= duration) {
      _emitting = false;
      _playing = false;
    }
  }
  Vector3 gravity{0, -9.81f * gravityModifier * deltaTime, 0};
  for (Particle& p : _particles) {
    p.age += deltaTime;
    p.velocity += gravity;
    p.position += p.velocity * deltaTime;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!_playing && _particles.empty() && !_stopReported) {
    // Set before the call, so that a listener which calls Play can clear it again.
    _stopReported = true;
    onStopped.Invoke();
  }
}

}  // namespace Zorbel::Platform
