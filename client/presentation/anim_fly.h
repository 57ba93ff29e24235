#pragma once
// Flights: moving an object's world position.
//   AnimFly         the shared run (anim_run.h) from the target's position at start-up to that
//                   position plus _offset along _animOffset (unclamped). StartFlyTo() runs it;
//                   StartFlyTo(position) flies the target from where it is to a world position;
//                   StartFlyTo(object) flies that object from where it is to this component's
//                   position plus _offset; StartFlyFromCurrent() takes the current position as the
//                   start first; ResetToOriginal() puts the target back at the start; Resized()
//                   (its canvas changed size) takes start and end from the current position again.
//                   At the end: destroy-on-end, else hide with _disableOnEnd. Pool reuse puts the
//                   target back at the start.
//   VFXFlyTo        as AnimFly's StartFlyTo() with the blend clamped to 0..1.
//   AnimFlyConstant moves by direction × speed × frame time every frame for _maxLifeTime seconds; the
//                   direction is the object's up direction with _useUp, else _direction normalised.
//                   Pool reuse starts it again; a return to the pool stops it.
//   AnimFlyWayPoint flies from where it is to each way point in turn, one _time per leg, along
//                   _animOffset. After the last: with ping-pong the order reverses; with loop it goes
//                   on (ping-pong: back the way it came; else from the first way point again);
//                   without loop it stops. StopAnim() stops it. A way point destroyed during its
//                   leg ends that leg where the object stands; a pass with no way point left ends
//                   the flight.
#include <vector>

#include "platform/math_types.h"
#include "platform/weak_ref.h"
#include "platform/world/animation_curve.h"
#include "presentation/anim_run.h"
#include "presentation/dynamic_canvas.h"

// The position run that AnimFly and VFXFlyTo share.
class PositionRun : public AnimRun {
 public:
  Zorbel::Platform::Vector3 _offset;
  Zorbel::Platform::AnimationCurve _animOffset = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);

  void StartFlyTo();

 protected:
  explicit PositionRun(bool clampBlend) : _clampBlend(clampBlend) {}
  void StartDefault() override { StartFlyTo(); }
  void SetUp() override;
  void Apply(float progress) override;
  void SwapEnds() override;
  void ResetToStart() override;

  Zorbel::Platform::Vector3 _startPos;
  Zorbel::Platform::Vector3 _endPos;
  Zorbel::Platform::Vector3 _from;
  Zorbel::Platform::Vector3 _to;
  bool _swapped = false;

 private:
  bool _clampBlend;
};

class AnimFly : public PositionRun, public Zorbel::Screen::IDynamicCanvas {
 public:
  bool _disableOnEnd = false;

  AnimFly() : PositionRun(false) {}
  using PositionRun::StartFlyTo;
  void StartFlyTo(Zorbel::Platform::Vector3 position);
  void StartFlyTo(Zorbel::Platform::GameObject& object);
  void StartFlyFromCurrent();
  void ResetToOriginal();
  void Resized() override;
  // How long one flight takes (the park's walkers wait this long).
  float AnimTime() const { return _time; }

 protected:
  void RunEnded() override;
};

class VFXFlyTo : public PositionRun {
 public:
  VFXFlyTo() : PositionRun(true) {}
};

class AnimFlyConstant : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::Vector3 _direction;
  float _speed = 1.0f;
  float _maxLifeTime = 60.0f;
  bool _useUp = false;

  void StartFlyConstant(Zorbel::Platform::Vector3 direction);
  void StopFly();
  bool IsFlying() const { return _routine.IsRunning(); }

 protected:
  void Start() override;

 private:
  void InitDirection();
  void Fly();
  Zorbel::Platform::FrameRoutine FlyRoutine();

  Zorbel::Platform::Vector3 _flyDirection;
  Zorbel::Platform::RoutineHandle _routine;
  bool _isPoolObjectSetUp = false;
};

class AnimFlyWayPoint : public Zorbel::Platform::Component {
 public:
  float _time = 1.0f;
  std::vector<Zorbel::Platform::WeakRef<Zorbel::Platform::GameObject>> _wayPoints;
  Zorbel::Platform::AnimationCurve _animOffset = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);
  bool _startOnStart = false;
  bool _isPingPong = false;
  bool _loop = false;

  void StartAnim();
  void StopAnim();
  bool IsRunning() const { return _routine.IsRunning(); }

 protected:
  void Start() override {
    if (_startOnStart) StartAnim();
  }

 private:
  Zorbel::Platform::FrameRoutine FlyLegs();
  Zorbel::Platform::RoutineHandle _routine;
};
