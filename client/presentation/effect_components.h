#pragma once
// Small components that content binds to hooks and timelines.
//   AnimSpawnEffects     SpawnEffects(index) takes template `index` from the object pool and puts it
//                        at this object's position (SpawnEffects(): template 0); SpawnEffectsById(id)
//                        spawns every template whose _fxId character is `id`.
//   AnimationClipEvent   InvokeEvent() (and any event of a clip playing on its object) fires the hook.
//   AnimationInvoker     PlayAnim() plays the named state at normal speed; ResetAnim() puts that
//                        state's progress at 0 (when a state is named).
//   ResetAnimator        ResetAnimation() restarts the animator's current state from its beginning
//                        (played twice so the pose shows at once), or with ResetToBegin off jumps to
//                        its end.
//   DelayEventOnCreate   each time the pool hands its object out, fires the hook after _delayTime.
//   UISwapImage          SwitchImage(): only while active and enabled, shows the next sprite (wrapping).
//   InstantiateOnHook    HookInstantiate(position): a plain copy (not pooled) of the template at a
//                        world position.
#include <string>
#include <vector>

#include "foundation/hook_event.h"
#include "foundation/pool_comp.h"
#include "platform/component.h"
#include "platform/math_types.h"
#include "platform/graphics/sprite.h"
#include "platform/ui/image.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"

class AnimSpawnEffects : public Zorbel::Platform::Component {
 public:
  std::vector<char> _fxId;
  // Pool templates (each needs its pool, see PoolMgr::CreatePool).
  std::vector<Zorbel::Platform::GameObject*> _effectsObjects;

  void SpawnEffects() { SpawnEffects(0); }
  // Answers the copy, or nullptr for an index without a template.
  Zorbel::Platform::GameObject* SpawnEffects(int index);
  void SpawnEffectsById(char id);
};

class AnimationClipEvent : public Zorbel::Platform::Component, public Zorbel::Platform::IAnimationEventReceiver {
 public:
  Zorbel::Base::HookEvent<> _hookAnimationEvent;

  void InvokeEvent() { _hookAnimationEvent.Invoke(); }
  void OnAnimationEvent(std::string_view) override { InvokeEvent(); }
};

class AnimationInvoker : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::Animation* _animation = nullptr;
  std::string _state;

  void PlayAnim();
  void ResetAnim();
};

class ResetAnimator : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::Animator* _animator = nullptr;
  bool ResetToBegin = true;

  void ResetAnimation();
};

class DelayEventOnCreate : public Zorbel::Platform::Component, public Zorbel::Pool::IPoolable {
 public:
  Zorbel::Base::HookEvent<> _hookToTrigger;
  float _delayTime = 0.0f;

  void SetUpPoolableComp(Zorbel::Pool::PoolComp* poolComp) override;

 protected:
  void Awake() override;

 private:
  Zorbel::Platform::FrameRoutine FireLater();
  bool _isPoolObjectSetUp = false;
};

class UISwapImage : public Zorbel::Platform::Component {
 public:
  std::vector<const Zorbel::Platform::Sprite*> _sprites;
  Zorbel::Platform::Image* _imageUI = nullptr;
  int _currentIndex = 0;

  void SwitchImage();
};

class InstantiateOnHook : public Zorbel::Platform::Component {
 public:
  // Must be copyable: built from a content template.
  Zorbel::Platform::GameObject* _template = nullptr;

  // Answers the copy (nullptr without a template).
  Zorbel::Platform::GameObject* HookInstantiate(Zorbel::Platform::Vector3 position);
};
