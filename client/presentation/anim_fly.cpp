/*
 * Moves objects in world space. PositionRun and AnimFly fix _from and _to, then let the shared run
 * call Apply as time passes; AnimFlyConstant and AnimFlyWayPoint drive their own coroutines and
 * move only their own object. Those two stop a running routine before starting another, so one
 * component never has two flights at once.
 */
#include "presentation/anim_fly.h"

#include <algorithm>
#include <cmath>

#include "foundation/pool_comp.h"
#include "platform/clock.h"
#include "platform/game_object.h"

using Zorbel::Platform::GameObject;
using Zorbel::Platform::Vector3;

// --- PositionRun

void PositionRun::SetUp() {
  _startPos = DefaultTarget().transform().position();
  // The end is stored as an absolute position, so moving the target later does not shift it until
  // SetUp runs again.
  _endPos = _startPos + _offset;
}

void PositionRun::StartFlyTo() {
  EnsureSetUp();
  // After a ping-pong run the target rests at _endPos, so the next start flies back.
  _from = _swapped ? _endPos : _startPos;
  _to = _swapped ? _startPos : _endPos;
  Run(DefaultTarget());
}

void PositionRun::Apply(float progress) {
  float blend = _animOffset.Evaluate(progress);
  // With the clamp, a curve value of 1.2 counts as 1, so the target does not pass _to.
  if (_clampBlend) blend = std::clamp(blend, 0.0f, 1.0f);
  if (GameObject* target = Target()) target->transform().SetPosition(Vector3::Lerp(_from, _to, blend));
}

void PositionRun::SwapEnds() {
  std::swap(_from, _to);
  _swapped = !_swapped;
}

void PositionRun::ResetToStart() {
  _swapped = false;
  DefaultTarget().transform().SetPosition(_startPos);
}

// --- AnimFly

void AnimFly::StartFlyTo(Vector3 position) {
  EnsureSetUp();
  _from = DefaultTarget().transform().position();
  _to = position;
  Run(DefaultTarget());
}

void AnimFly::StartFlyTo(GameObject& object) {
  EnsureSetUp();
  _from = object.transform().position();
  _to = transform().position() + _offset;
  Run(object);
}

void AnimFly::StartFlyFromCurrent() {
  EnsureSetUp();
  // EnsureSetUp does nothing after the first time, so SetUp is called directly to take the current
  // position; the cleared flag then makes the flight go from start to end.
  SetUp();
  _swapped = false;
  StartFlyTo();
}

void AnimFly::ResetToOriginal() {
  StopAnim();
  ResetToStart();
}

void AnimFly::Resized() {
  EnsureSetUp();
  SetUp();
}

void AnimFly::RunEnded() {
  if (!_destroyOnEnd && _disableOnEnd) {
    if (GameObject* target = Target()) target->SetActive(false);
  }
}

// --- AnimFlyConstant

void AnimFlyConstant::Start() {
  InitDirection();
  if (auto* pool = GetComponent<Zorbel::Pool::PoolComp>(); pool != nullptr && !_isPoolObjectSetUp) {
    _isPoolObjectSetUp = true;
    pool->OnCreate.AddListener([this] {
      InitDirection();
      Fly();
    });
    pool->OnRelease.AddListener([this] { StopFly(); });
  }
  Fly();
}

void AnimFlyConstant::InitDirection() {
  if (_useUp) {
    // Rotation is in degrees: 0 gives the direction (0, 1) and 90 gives (-1, 0).
    const float radians = transform().rotation() * 3.14159265358979f / 180.0f;
    _flyDirection = Vector3(-std::sin(radians), std::cos(radians));
    return;
  }
  const float length = _direction.magnitude();
  // A zero direction stays zero, which avoids a division by zero; the object then stands still.
  _flyDirection = length > 0.0f ? _direction / length : Vector3();
}

void AnimFlyConstant::StartFlyConstant(Vector3 direction) {
  _direction = direction;
  _useUp = false;
  InitDirection();
  Fly();
}

void AnimFlyConstant::Fly() {
  StopFly();
  if (isActiveAndEnabled()) _routine = StartCoroutine(FlyRoutine());
}

void AnimFlyConstant::StopFly() {
  if (_routine.IsRunning()) StopCoroutine(_routine);
}

Zorbel::Platform::FrameRoutine AnimFlyConstant::FlyRoutine() {
  float lived = 0.0f;
  while (lived < _maxLifeTime) {
    co_await Zorbel::Platform::NextFrame{};
    const float dt = Zorbel::Platform::Time::deltaTime();
    lived += dt;
    transform().SetPosition(transform().position() + _flyDirection * (_speed * dt));
  }
}

// --- AnimFlyWayPoint

void AnimFlyWayPoint::StartAnim() {
  StopAnim();
  if (isActiveAndEnabled() && !_wayPoints.empty()) _routine = StartCoroutine(FlyLegs());
}

void AnimFlyWayPoint::StopAnim() {
  if (_routine.IsRunning()) StopCoroutine(_routine);
}

Zorbel::Platform::FrameRoutine AnimFlyWayPoint::FlyLegs() {
  bool flown = true;
  while (flown) {
    flown = false;
    for (std::size_t leg = 0; leg < _wayPoints.size(); ++leg) {
      // Read through the handle every frame: a way point destroyed during its leg ends the leg where
      // the object stands.
      const Zorbel::Platform::WeakRef<GameObject> point = _wayPoints[leg];
      if (!point) continue;
      flown = true;
      const Vector3 from = transform().position();
      float elapsed = 0.0f;
      while (elapsed < _time) {
        co_await Zorbel::Platform::NextFrame{};
        if (!point) break;
        elapsed += Zorbel::Platform::Time::deltaTime();
        // The way point's position is read each frame, so a moving one is followed, while the
        // leg's start stays fixed.
        const float blend = _animOffset.Evaluate(_time > 0.0f ? elapsed / _time : 1.0f);
        transform().SetPosition(Vector3::Lerp(from, point->transform().position(), blend));
      }
      // Lands exactly on the way point even if the curve does not end at 1.
      if (point) transform().SetPosition(point->transform().position());
    }
    // This reverses the list itself, so without loop the next StartAnim flies the way points in
    // the opposite order.
    if (_isPingPong) std::reverse(_wayPoints.begin(), _wayPoints.end());
    // A pass with no way point left ends the flight (a loop would never wait for a frame).
    flown = flown && _loop;
  }
}
