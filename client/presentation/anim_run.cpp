/*
 * Runs a timed animation whose effect subclasses supply. Run stops the old routine, sets up once,
 * remembers the target and starts Play, which feeds Apply a progress from 0 upwards and calls
 * FinishRun after each pass.
 */
#include "presentation/anim_run.h"

#include "foundation/pool_mgr.h"
#include "foundation/zb_exception.h"
#include "platform/clock.h"

void AnimRun::Start() {
  EnsureSetUp();
  if (_startOnStart) StartDefault();
}

void AnimRun::EnsureSetUp() {
  if (_isSetUp) return;
  _isSetUp = true;
  SetUp();
}

Zorbel::Platform::GameObject& AnimRun::DefaultTarget() const {
  Zorbel::Platform::GameObject* parent = _actOnParent ? gameObject().parent() : nullptr;
  return parent != nullptr ? *parent : gameObject();
}

void AnimRun::StopAnim() {
  if (_routine.IsRunning()) StopCoroutine(_routine);
}

void AnimRun::StartAnimAsync() {
  throw Zorbel::Base::ZbException(name() +
                                  ": StartAnimAsync is not supported; start the animation with its Start operation.");
}

void AnimRun::SetUpPoolableComp(Zorbel::Pool::PoolComp* poolComp) {
  if (_isPoolObjectSetUp || poolComp == nullptr) return;
  _isPoolObjectSetUp = true;
  // The pooled copy may be another object than this component's, and outlive it.
  poolComp->OnCreate.AddListener(Zorbel::Platform::WhileAlive(this, [this] {
    // Stopping comes first, or the old run would overwrite the reset on its next frame; set-up may
    // still be due if the pool acts before Start.
    StopAnim();
    EnsureSetUp();
    ResetToStart();
  }));
}

void AnimRun::WatchPool(Zorbel::Platform::GameObject& target) {
  if (_isPoolObjectSetUp) return;
  if (auto* pool = target.GetComponent<Zorbel::Pool::PoolComp>()) SetUpPoolableComp(pool);
}

void AnimRun::Run(Zorbel::Platform::GameObject& target) {
  StopAnim();
  EnsureSetUp();
  _target = &target;
  WatchPool(target);
  if (!isActiveAndEnabled()) {
    // No coroutine is started here: the end state shows at once and the run finishes a single
    // time, even with _loop.
    Apply(1.0f);
    FinishRun();
    return;
  }
  _routine = StartCoroutine(Play());
}

Zorbel::Platform::FrameRoutine AnimRun::Play() {
  do {
    Apply(0.0f);
    float elapsed = 0.0f;
    while (elapsed < _time) {
      co_await Zorbel::Platform::NextFrame{};
      elapsed += Zorbel::Platform::Time::deltaTime();
      // The last step can pass 1: with _time 0.5, 0.48 elapsed plus a 0.04 frame gives 1.04.
      Apply(_time > 0.0f ? elapsed / _time : 1.0f);
    }
    if (_time <= 0.0f) Apply(1.0f);
    FinishRun();
    // A looping run of no length waits a frame between runs.
    if (_loop && _time <= 0.0f) co_await Zorbel::Platform::NextFrame{};
  } while (_loop && isActiveAndEnabled());
}

void AnimRun::FinishRun() {
  // RunEnded must see the ends as this pass used them, so the swap follows it; destruction comes
  // last because RunEnded may still need the target.
  RunEnded();
  if (_isPingPong) SwapEnds();
  if (_destroyOnEnd) {
    if (Zorbel::Platform::GameObject* target = _target.Get()) Zorbel::Pool::PoolMgr::Instance().Destroy(*target);
  }
}
