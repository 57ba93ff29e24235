/*
 * Moves a rectangle by working out its position afresh each frame from the accumulated time. Each
 * pass first tests for the end, then places the rectangle, waits one frame and adds that frame's
 * delta time. The factory keeps the settings and passes a copy of the curve to each new task.
 */
#include "tasks/ui_movement_task.h"

#include <sstream>

#include "foundation/zb_exception.h"
#include "foundation/zb_utilities.h"
#include "platform/clock.h"
#include "tasks/frame_update.h"

namespace Zorbel::Task {

UIMovementTask::UIMovementTask(Platform::Vector2 beginPos, Platform::Vector2 endPos,
                               Platform::RectTransform* targetRect, float duration, bool loop,
                               std::optional<Platform::AnimationCurve> curve)
    : _curve(std::move(curve)),
      _loop(loop),
      _duration(duration),
      _beginPos(beginPos),
      _endPos(endPos),
      _targetRect(targetRect) {}

ZbAsync<bool> UIMovementTask::Main() {
  // Written as a negation so that NaN is refused too; with a duration of 0 the subtraction loop
  // below would never end.
  if (_loop && !(_duration > 0.0f)) {
    std::ostringstream message;
    message << "a looping UIMovementTask needs a positive duration, not " << _duration;
    throw Base::ZbException(message.str());
  }
  float elapsed = 0.0f;
  while (true) {
    // Tested before the division below, so a non-looping movement of duration 0 goes straight to
    // the end position.
    if ((!_loop && elapsed >= _duration) || IsCancelled(CancelToken())) {
      if (Platform::RectTransform* rect = _targetRect.Get()) rect->SetAnchoredPosition(_endPos);
      co_return true;
    }
    while (elapsed >= _duration) elapsed -= _duration;  // a looping movement starts over
    // Looping with duration 0.5 and elapsed 1.2, the subtraction leaves 0.2 and progress is 0.4,
    // so time past the end carries into the next round.
    float progress = elapsed / _duration;
    if (_curve) progress = Base::ZbUtilities::GetCurveProgress(&*_curve, progress);
    Platform::RectTransform* rect = _targetRect.Get();
    if (!rect) co_return true;
    rect->SetAnchoredPosition(Base::ZbUtilities::ZbLerp(_beginPos, _endPos, progress));
    co_await FrameUpdate::NextUpdate();
    elapsed += Platform::Time::deltaTime();
  }
}

UIMovementTaskFactory::UIMovementTaskFactory(Platform::Vector2 beginPos, Platform::Vector2 endPos,
                                             Platform::RectTransform* targetRect, float duration, bool loop,
                                             std::optional<Platform::AnimationCurve> curve)
    : _curve(std::move(curve)),
      _loop(loop),
      _duration(duration),
      _beginPos(beginPos),
      _endPos(endPos),
      _targetRect(targetRect) {}

std::shared_ptr<ZbTaskBase> UIMovementTaskFactory::CreateTask() {
  return MakeRecycled<UIMovementTask>(_beginPos, _endPos, _targetRect.Get(), _duration, _loop, _curve);
}

}  // namespace Zorbel::Task
