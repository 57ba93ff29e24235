/*
 * Turns a symbol's hooks into short tweens and spawned effects. Bind attaches listeners that call
 * Begin; Update then steps the one running tween by elapsed time. Flash and Bounce end on their
 * own, while Clear, Combine and Collect end in Finish, which returns the symbol to its pool. A
 * clear also spawns a SparkBurst and the match particles under the board, and the burst returns
 * itself to the pool once it has faded.
 */
#include "slot/symbol_effects.h"

#include <cmath>

#include "foundation/pool_mgr.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/world/particle_system.h"
#include "presentation/particles_components.h"
#include "slot/slot_templates.h"
#include "slot/symbol.h"

using Zorbel::Platform::Color;
using Zorbel::Platform::Vector3;

void SparkBurst::Play(Zorbel::Platform::GameObject& parent, Vector3 worldPosition, Color colour) {
  gameObject().SetParent(&parent, false);
  transform().SetPosition(worldPosition);
  transform().SetLocalScale(Vector3::one());
  for (Zorbel::Platform::GameObject* spark : gameObject().children()) {
    spark->transform().SetLocalPosition({});
    if (auto* image = spark->GetComponent<Zorbel::Platform::Image>()) image->color = colour;
  }
  // A value of zero or more lets Update run; -1 means idle.
  _elapsed = 0.0f;
}

void SparkBurst::Update() {
  if (_elapsed < 0.0f) return;
  _elapsed += engine().clock().deltaTime();
  const float t = std::min(1.0f, _elapsed / Duration);
  const auto& sparks = gameObject().children();
  // Spreads the sparks evenly over a full circle, 45 degrees apart for 8 of them. The floor of 1
  // avoids a division by zero when there are no children.
  const float step = 6.2831853f / static_cast<float>(std::max<std::size_t>(1, sparks.size()));
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    const float angle = step * static_cast<float>(i);
    // Fast at first, then slowing: at t = 0.5 a Distance of 60 gives a reach of 60 * 0.75 = 45.
    const float reach = Distance * (1.0f - (1.0f - t) * (1.0f - t));
    sparks[i]->transform().SetLocalPosition({std::cos(angle) * reach, std::sin(angle) * reach, 0.0f});
    if (auto* image = sparks[i]->GetComponent<Zorbel::Platform::Image>()) image->color.a = 1.0f - t;
  }
  if (t >= 1.0f) {
    _elapsed = -1.0f;
    Zorbel::Pool::PoolMgr::Instance().Destroy(gameObject());
  }
}

// The caller checks Prefabs and Match. The puff hangs under the board, not the symbol, so it does
// not shrink with the symbol.
void SymbolEffects::ThrowMatchParticles(Zorbel::Platform::GameObject& board) {
  auto& puff = Zorbel::Pool::PoolMgr::Instance().CreateInstance(*Prefabs->Match);
  puff.SetParent(&board, false);
  puff.transform().SetPosition(_symbol->transform().position());
  puff.transform().SetLocalScale(Vector3::one());
  if (auto* match = puff.GetComponent<ParticlesMatch>())
    match->SetSymbol(SlotTemplates::MatchIndex(_symbol->SymbolKey));
  if (auto* system = puff.GetComponent<Zorbel::Platform::ParticleSystem>()) system->Play();
}

// Call it once per symbol: each call adds the listeners again.
void SymbolEffects::Bind(Symbol& symbol) {
  _symbol = &symbol;
  _image = GetComponent<Zorbel::Platform::Image>();
  symbol._hookOnPreClear.AddListener([this] { Begin(Tween::Flash, CLEAR_TIME); });
  symbol._hookOnClear.AddListener([this] {
    // The board is two levels up, above the reel; without it the clear tween runs with no spawned
    // effects.
    Zorbel::Platform::GameObject* board =
        _symbol->gameObject().parent() ? _symbol->gameObject().parent()->parent() : nullptr;
    if (Prefabs && Prefabs->Burst && board) {
      auto& burst = Zorbel::Pool::PoolMgr::Instance().CreateInstance(*Prefabs->Burst);
      if (auto* sparks = burst.GetComponent<SparkBurst>()) {
        // A plain symbol takes its picture when it is dressed: its sparks have that picture's colour.
        const bool dressed = _image && _image->sprite;
        sparks->Play(*board, _symbol->transform().position(), dressed ? _image->sprite->fill : BurstColour);
        // The sparks are sized in canvas units: undo the board's scale to board units.
        const float boardScale = board->transform().localScale().x;
        // Comes after Play, which sets the scale to one. A board scale of 0.5 gives the burst a
        // scale of 2.
        if (boardScale > 0.0f) burst.transform().SetLocalScale(Vector3::one() * (1.0f / boardScale));
      }
    }
    if (Prefabs && Prefabs->Match && board) ThrowMatchParticles(*board);
    Begin(Tween::Clear, CLEAR_TIME);
  });
  symbol._hookOnCombine.AddListener([this](Vector3 where) {
    _from = _symbol->transform().position();
    _to = where;
    Begin(Tween::Combine, COMBINE_TIME);
  });
  symbol._hookOnCollect.AddListener([this] {
    // From now on the reel treats its place as empty.
    _symbol->IsAlive = false;
    _from = _symbol->transform().position();
    Begin(Tween::Collect, COLLECT_TIME);
  });
  symbol._hookOnHit.AddListener([this] {
    // A landing never cuts off another tween.
    if (_tween == Tween::None) Begin(Tween::Bounce, 0.12f);
  });
  symbol.OnCreate.AddListener([this] {
    // A symbol that went back to its pool midway would otherwise carry on with its old tween.
    _tween = Tween::None;
    if (_image) _image->color = Color::White();
  });
}

void SymbolEffects::Begin(Tween tween, float duration) {
  // These three end the symbol's life, so nothing may replace them; Flash and Bounce can be cut
  // short.
  if (_tween == Tween::Clear || _tween == Tween::Combine || _tween == Tween::Collect) return;
  _tween = tween;
  _elapsed = 0.0f;
  _duration = duration;
}

void SymbolEffects::Update() {
  if (_tween == Tween::None) return;
  _elapsed += engine().clock().deltaTime();
  const float t = std::min(1.0f, _elapsed / _duration);
  switch (_tween) {
    case Tween::Flash:
      if (_image) _image->color = Color(1.0f, 1.0f, 1.0f, 0.55f + 0.45f * std::abs(std::cos(t * 12.0f)));
      if (t >= 1.0f) _tween = Tween::None;
      break;
    case Tween::Clear:
      // Swells slightly, then shrinks: about 1.02 at t = 0.1, 0.825 at 0.5 and 0 at 1.
      transform().SetLocalScale(Vector3::one() * (1.0f + 0.3f * t - 1.3f * t * t));
      break;
    case Tween::Combine:
      transform().SetPosition(Vector3::Lerp(_from, _to, t));
      transform().SetLocalScale(Vector3::one() * (1.0f - 0.6f * t));
      break;
    case Tween::Collect:
      transform().SetPosition(_from + Vector3(0.0f, 90.0f * t, 0.0f));
      transform().SetLocalScale(Vector3::one() * (1.0f + 0.5f * t));
      if (_image) _image->color.a = 1.0f - t;
      break;
    case Tween::Bounce:
      transform().SetLocalScale(
          Vector3(1.0f + 0.08f * std::sin(t * 3.14159f), 1.0f - 0.08f * std::sin(t * 3.14159f), 1.0f));
      if (t >= 1.0f) {
        transform().SetLocalScale(Vector3::one());
        _tween = Tween::None;
      }
      break;
    case Tween::None:
      break;
  }
  if (t >= 1.0f && (_tween == Tween::Clear || _tween == Tween::Combine || _tween == Tween::Collect)) Finish();
}

// The scale is left as the tween ended it; Symbol resets it at the next OnCreate.
void SymbolEffects::Finish() {
  _tween = Tween::None;
  if (_image) _image->color = Color::White();
  Zorbel::Pool::PoolMgr::Instance().Destroy(gameObject());
}
