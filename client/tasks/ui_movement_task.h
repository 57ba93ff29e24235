#pragma once
// UIMovementTask: moves a UI rectangle's anchored position from a begin to an end position over a
// duration of scaled game time, optionally along an easing curve (which may overshoot) and looping.
// The first position is set in the frame the task starts; a non-looping movement ends exactly at the
// end position in the first frame in which its duration has accumulated. A looping movement starts
// over at the end and stops only when cancelled, then snaps to the end position. A rectangle that is
// gone ends the task at once with true. A looping movement needs a positive duration: otherwise the
// run ends ERROR with a ZbException saying so.
//
// UIMovementTaskFactory builds one from its authored settings.
#include <optional>

#include "platform/math_types.h"
#include "platform/ui/rect_transform.h"
#include "platform/weak_ref.h"
#include "platform/world/animation_curve.h"
#include "tasks/task_factory.h"
#include "tasks/zb_task.h"

namespace Zorbel::Task {

class UIMovementTask : public ZbTask<bool> {
 public:
  UIMovementTask(Platform::Vector2 beginPos, Platform::Vector2 endPos, Platform::RectTransform* targetRect,
                 float duration, bool loop, std::optional<Platform::AnimationCurve> curve);

 protected:
  ZbAsync<bool> Main() override;

 private:
  std::optional<Platform::AnimationCurve> _curve;
  bool _loop;
  float _duration;
  Platform::Vector2 _beginPos;
  Platform::Vector2 _endPos;
  Platform::WeakRef<Platform::RectTransform> _targetRect;
};

class UIMovementTaskFactory : public MonoTaskFactory {
 public:
  UIMovementTaskFactory(Platform::Vector2 beginPos, Platform::Vector2 endPos, Platform::RectTransform* targetRect,
                        float duration, bool loop, std::optional<Platform::AnimationCurve> curve);
  std::shared_ptr<ZbTaskBase> CreateTask() override;

 private:
  std::optional<Platform::AnimationCurve> _curve;
  bool _loop;
  float _duration;
  Platform::Vector2 _beginPos;
  Platform::Vector2 _endPos;
  Platform::WeakRef<Platform::RectTransform> _targetRect;
};

}  // namespace Zorbel::Task
