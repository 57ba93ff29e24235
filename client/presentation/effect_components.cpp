/*
 * Carries out small actions for content: spawning copies, steering animations, delaying a hook and
 * changing an image. The components share no state with each other. A missing template, animation,
 * animator or pool makes the call do nothing.
 */
#include "presentation/effect_components.h"

#include "foundation/pool_comp.h"
#include "foundation/pool_mgr.h"
#include "foundation/zb_utilities.h"
#include "platform/scene.h"

using Zorbel::Platform::GameObject;

GameObject* AnimSpawnEffects::SpawnEffects(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _effectsObjects.size()) return nullptr;
  GameObject* prefab = _effectsObjects[static_cast<std::size_t>(index)];
  if (prefab == nullptr) return nullptr;
  GameObject& effect = Zorbel::Pool::PoolMgr::Instance().CreateInstance(*prefab);
  effect.transform().SetPosition(transform().position());
  return &effect;
}

// _fxId and _effectsObjects are matched by position: with ids a, b, a, the id a spawns templates 0
// and 2. An id without a template is skipped by SpawnEffects.
void AnimSpawnEffects::SpawnEffectsById(char id) {
  for (std::size_t i = 0; i < _fxId.size(); ++i) {
    if (_fxId[i] == id) SpawnEffects(static_cast<int>(i));
  }
}

void AnimationInvoker::PlayAnim() {
  if (_animation == nullptr) return;
  _animation->Play(_state);
  // The lookup can find no state of that name, so the speed is set only on a state that exists.
  if (auto* state = (*_animation)[_state]) state->speed = 1.0f;
}

void AnimationInvoker::ResetAnim() {
  if (_animation == nullptr || _state.empty()) return;
  Zorbel::Base::ZbUtilities::SetProgress(*_animation, _state, 0.0f);
}

void ResetAnimator::ResetAnimation() {
  if (_animator == nullptr) return;
  const std::string state = _animator->GetCurrentAnimatorStateInfo().name;
  if (state.empty()) return;
  if (ResetToBegin) {
    _animator->Play(state, 0, 0.0f);
    _animator->Play(state, 0, 0.0f);
  } else {
    _animator->Play(state, 0, 1.0f);
  }
  _animator->Advance(0.0f);
}

void DelayEventOnCreate::Awake() { SetUpPoolableComp(GetComponent<Zorbel::Pool::PoolComp>()); }

void DelayEventOnCreate::SetUpPoolableComp(Zorbel::Pool::PoolComp* pool) {
  // Awake and the pool can both call this; the flag keeps a second listener from firing the hook
  // twice per hand-out. A null pool leaves the flag clear, so a later call can still register.
  if (pool == nullptr || _isPoolObjectSetUp) return;
  _isPoolObjectSetUp = true;
  pool->OnCreate.AddListener([this] {
    if (isActiveAndEnabled()) StartCoroutine(FireLater());
  });
}

Zorbel::Platform::FrameRoutine DelayEventOnCreate::FireLater() {
  co_await Zorbel::Platform::WaitForSeconds{_delayTime};
  _hookToTrigger.Invoke();
}

void UISwapImage::SwitchImage() {
  if (!isActiveAndEnabled() || _sprites.empty()) return;
  // With three sprites, index 2 goes to 3 % 3 = 0. The first call shows sprite 1 if the index
  // starts at 0, and the index moves on even without an image.
  _currentIndex = (_currentIndex + 1) % static_cast<int>(_sprites.size());
  if (_imageUI != nullptr) _imageUI->sprite = _sprites[static_cast<std::size_t>(_currentIndex)];
}

GameObject* InstantiateOnHook::HookInstantiate(Zorbel::Platform::Vector3 position) {
  if (_template == nullptr) return nullptr;
  GameObject& copy = scene().Instantiate(*_template);
  copy.transform().SetPosition(position);
  return &copy;
}
