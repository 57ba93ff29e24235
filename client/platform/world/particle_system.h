#pragma once
// A particle emitter: particles are born at a rate and in bursts from a point, circle, cone or box,
// fly with a start speed under gravity, fade and shrink over their life, and are drawn with the
// sprite of the ParticleSystemRenderer on the same object (in the world, or inside a canvas when
// the emitter sits under one). Particles live in a fixed-size buffer: playing allocates nothing.
#include "platform/component.h"
#include "platform/graphics/color.h"
#include "platform/graphics/sprite.h"
#include "platform/listener_list.h"
#include "platform/math_types.h"
#include "platform/world/sprite_renderer.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zorbel::Platform {

class ParticleSystemRenderer : public Component {
 public:
  ParticleSystemRenderer();

  // The particle picture: this sprite, else the material's main texture, else a soft dot.
  const Sprite* sprite = nullptr;
  std::shared_ptr<Material> sharedMaterial;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // The sprite particles are drawn with (may be null: a plain square).
  const Sprite* DrawnSprite() const;
};

class ParticleSystem : public Component {
 public:
  enum class SimulationSpace : int32_t { Local = 0, World = 1 };
  enum class ShapeType : int32_t { Point = 0, Circle = 1, Cone = 2, Box = 3 };

  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
  };
  struct Burst {
    float time = 0;
    int count = 0;
  };

  ParticleSystem();

  // Main settings.
  float duration = 1.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  // Start values are drawn between these bounds (equal bounds: a constant).
  float startSizeMin = 0.2f;
  float startSizeMax = 0.2f;
  Color startColor = Color::White();
  float gravityModifier = 0.0f;
  int maxParticles = 200;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  // Emission.
  float rateOverTime = 10.0f;
  std::vector<Burst> bursts;
  // Shape: particles start at the centre (Point), inside a circle, at the tip of a cone pointing
  // up with a spread of `angle` degrees, or inside a box; they fly outwards (Point, Circle, Box: in a
  // random direction; Cone: along the cone).
  ShapeType shape = ShapeType::Cone;
  float radius = 0.0f;
  float angle = 25.0f;
  Vector2 boxSize{1.0f, 1.0f};
  // Over the lifetime: size and colour blend to these at death (1 and startColor: unchanged).
  float endSizeMultiplier = 1.0f;
  bool fadeOut = true;

  void Play();
  // Stops emitting; living particles play out (or vanish with clear).
  void Stop(bool clear = false);
  void Pause();
  void Clear();
  // Emits particles at once.
  void Emit(int count);

  bool isPlaying() const { return _playing && !_paused; }
  bool isPaused() const { return _paused; }
  bool isEmitting() const { return _playing && !_paused && _emitting; }
  // Not playing and no particle alive.
  bool isStopped() const { return !_playing && _particles.empty(); }
  int particleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& particles() const { return _particles; }
  float time() const { return _time; }

  // Raised once when the system has stopped and its last particle has died.
  ListenerList<> onStopped;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Simulate(float deltaTime);
  void EmitOne();
  float Random01() { return _unit(_random); }

  std::vector<Particle> _particles;
  std::mt19937 _random{12345u};
  std::uniform_real_distribution<float> _unit{0.0f, 1.0f};
  bool _playing = false;
  bool _paused = false;
  bool _emitting = false;
  bool _stopReported = true;
  float _time = 0;
  float _emitDebt = 0;
};

}  // namespace Zorbel::Platform
