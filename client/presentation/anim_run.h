#pragma once
// The run every curve-driven animation component shares (AnimScale, AnimFly, AnimColour, ...).
//
// A run acts on its target: the object of the component, or its parent with _actOnParent (some
// components take another object for one run). It applies the start value at once, then each
// frame adds the frame time to the elapsed time and applies the value for elapsed / _time, until
// elapsed reaches _time. At the end: the component's own end step (RunEnded), then with ping-pong the
// start and end values swap (the next run goes back), with destroy-on-end the target goes back to
// the object pool (which hides it for reuse, or destroys an object that belongs to no pool), and
// with loop the run starts again. A new start stops a run in progress, so one component never runs
// two runs against each other.
// Pool reuse: when the target is a pooled copy, the component registers once (_isPoolObjectSetUp)
// to put the target back to its start value whenever the pool hands it out again, so a copy never
// shows what its last run left (the registration does nothing once the component is destroyed). Settings are read when
// a run starts; the values a component remembers "at start-up" are read at its first start (Start or the first run,
// whichever is first). StartAnimAsync is not supported: it fails with a ZbException. Running allocates nothing per
// frame.
#include "foundation/pool_comp.h"
#include "platform/component.h"
#include "platform/weak_ref.h"

class AnimRun : public Zorbel::Platform::Component, public Zorbel::Pool::IPoolable {
 public:
  float _time = 1.0f;
  bool _startOnStart = false;
  bool _destroyOnEnd = false;
  bool _actOnParent = false;
  bool _isPingPong = false;
  bool _loop = false;

  bool IsRunning() const { return _routine.IsRunning(); }
  // Stops a run where it is.
  void StopAnim();
  [[noreturn]] void StartAnimAsync();
  void SetUpPoolableComp(Zorbel::Pool::PoolComp* poolComp) override;

 protected:
  void Start() override;
  // The object the next run acts on: self, or the parent with _actOnParent.
  Zorbel::Platform::GameObject& DefaultTarget() const;
  Zorbel::Platform::GameObject* Target() const { return _target.Get(); }
  // Starts a run on `target` (stopping one in progress). A target that is not active cannot run:
  // it takes the end value and the run ends at once.
  void Run(Zorbel::Platform::GameObject& target);
  // Reads the values remembered at start-up, once.
  void EnsureSetUp();

  // What _startOnStart starts.
  virtual void StartDefault() = 0;
  virtual void SetUp() {}
  // Applies the value at `progress` = elapsed / _time (1 or more at the end).
  virtual void Apply(float progress) = 0;
  // The component's own step at the end of a run, before the shared ones.
  virtual void RunEnded() {}
  virtual void SwapEnds() = 0;
  // Puts the target back to its start value (pool reuse).
  virtual void ResetToStart() = 0;

 private:
  Zorbel::Platform::FrameRoutine Play();
  void FinishRun();
  void WatchPool(Zorbel::Platform::GameObject& target);

  Zorbel::Platform::WeakRef<Zorbel::Platform::GameObject> _target;
  Zorbel::Platform::RoutineHandle _routine;
  bool _isSetUp = false;
  bool _isPoolObjectSetUp = false;
};
