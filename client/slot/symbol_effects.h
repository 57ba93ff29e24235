#pragma once
// The visible reactions of a symbol, bound to its hooks where the symbol templates are built: a flash
// when an explosion is about to reach it, a shrink with a burst of sparks when it is cleared, a glide
// into a forming bomb, a lift out of the board when it is collected and a small bounce when it lands
// after a drop. Each reaction ends by giving the symbol back to its pool (a collected symbol at once
// counts as gone for the refill). Tweens are stepped in Update: no allocation per frame.
//
// SparkBurst is the pooled burst of an explosion, a clear or the coin shower: its children fly out
// from the centre and fade, and it goes back to its pool when they are done.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math_types.h"
#include "platform/graphics/color.h"

class Symbol;

namespace Zorbel::Platform {
class GameObject;
class Image;
}  // namespace Zorbel::Platform

class SparkBurst : public Zorbel::Platform::Component {
 public:
  float Duration = 0.5f;
  float Distance = 60.0f;
  // Starts the burst at `worldPosition` in `colour`, under `parent`.
  void Play(Zorbel::Platform::GameObject& parent, Zorbel::Platform::Vector3 worldPosition,
            Zorbel::Platform::Color colour);

 protected:
  void Update() override;

 private:
  float _elapsed = -1.0f;
};

// The pooled effects a cleared symbol spawns: the spark burst and the particles of its own picture
// (none: no such effect). One holder is shared by every copy a symbol template builds, so pooled copies
// (which are built afresh from the template) see the effects set after the templates were registered.
struct SymbolEffectPrefabs {
  Zorbel::Platform::GameObject* Burst = nullptr;
  Zorbel::Platform::GameObject* Match = nullptr;
};

class SymbolEffects : public Zorbel::Platform::Component {
 public:
  std::shared_ptr<SymbolEffectPrefabs> Prefabs;
  // The sparks' colour while the symbol shows no picture.
  Zorbel::Platform::Color BurstColour = Zorbel::Platform::Color::White();
  static constexpr float CLEAR_TIME = 0.22f;
  static constexpr float COMBINE_TIME = 0.14f;
  static constexpr float COLLECT_TIME = 0.35f;

  // Binds the reactions to `symbol`'s hooks.
  void Bind(Symbol& symbol);

 protected:
  void Update() override;

 private:
  enum class Tween { None, Flash, Clear, Combine, Collect, Bounce };
  void Begin(Tween tween, float duration);
  void Finish();
  void ThrowMatchParticles(Zorbel::Platform::GameObject& board);

  Symbol* _symbol = nullptr;
  Zorbel::Platform::Image* _image = nullptr;
  Tween _tween = Tween::None;
  float _elapsed = 0.0f;
  float _duration = 0.0f;
  Zorbel::Platform::Vector3 _from;
  Zorbel::Platform::Vector3 _to;
};
