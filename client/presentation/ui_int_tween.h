#pragma once
// Counts a 32-bit integer from a start value to a target over `_duration` seconds with the shared
// easing (TweenEasing): each frame the value is start + round(eased × difference), handed to the
// value callback; at the end the value is the target, the value callback hears it once more, then
// the arrival callback runs. A new SetValues stops the running count and replaces both callbacks.
// No sound.
#include <cstdint>
#include <functional>

#include "platform/component.h"
#include "presentation/tween_easing.h"

class UIIntTween : public Zorbel::Platform::Component, public TweenEasing {
 public:
  using ValueUpdate = std::function<void(int32_t)>;
  using TargetReach = std::function<void()>;

  bool IsTransiting() const { return _isTransiting; }
  int32_t CurrentValue() const { return _currentValue; }

  // Stops a running count and counts from `start` to `target`; either callback may be empty. An
  // inactive tween arrives at once.
  void SetValues(int32_t start, int32_t target, ValueUpdate valueUpdate, TargetReach targetReach);
  // Stops a running count where it is, without arrival.
  void StopCount();

 protected:
  void OnDisable() override { _isTransiting = false; }

 private:
  Zorbel::Platform::FrameRoutine Count(int32_t start, int32_t target);
  void Arrive(int32_t target);

  bool _isTransiting = false;
  int32_t _currentValue = 0;
  ValueUpdate _onValueUpdate;
  TargetReach _onReachedTarget;
  Zorbel::Platform::RoutineHandle _routine;
};
