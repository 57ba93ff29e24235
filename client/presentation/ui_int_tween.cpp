/*
 * Drives one integer count at a time as a frame routine. SetValues stops the old count before it
 * stores the new callbacks, then starts Count; the routine's last step and the inactive path both
 * end in Arrive.
 */
#include "presentation/ui_int_tween.h"

#include <cmath>

#include "platform/clock.h"

void UIIntTween::SetValues(int32_t start, int32_t target, ValueUpdate valueUpdate, TargetReach targetReach) {
  StopCount();
  _onValueUpdate = std::move(valueUpdate);
  _onReachedTarget = std::move(targetReach);
  if (!isActiveAndEnabled()) {
    Arrive(target);
    return;
  }
  _routine = StartCoroutine(Count(start, target));
}

void UIIntTween::StopCount() {
  if (_routine.IsRunning()) StopCoroutine(_routine);
  _isTransiting = false;
}

Zorbel::Platform::FrameRoutine UIIntTween::Count(int32_t start, int32_t target) {
  _isTransiting = true;
  // Taken in double because the int32 difference can overflow: from -2000000000 to 2000000000 it
  // is 4000000000.
  const double difference = static_cast<double>(target) - start;
  float elapsed = 0.0f;
  // A duration of 0 skips the loop, so the division below does not meet it.
  while (elapsed < _duration) {
    _currentValue = static_cast<int32_t>(start + std::lround(Evaluate(elapsed / _duration) * difference));
    if (_onValueUpdate) _onValueUpdate(_currentValue);
    elapsed += Zorbel::Platform::Time::deltaTime();
    co_await Zorbel::Platform::EndOfFrame{};
  }
  Arrive(target);
}

void UIIntTween::Arrive(int32_t target) {
  _isTransiting = false;
  _currentValue = target;
  if (_onValueUpdate) _onValueUpdate(_currentValue);
  // Taken out first: the callback may start the next count.
  const TargetReach arrived = std::move(_onReachedTarget);
  _onReachedTarget = nullptr;
  if (arrived) arrived();
}
