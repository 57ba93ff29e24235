#pragma once
// Operations on any task, and the conversions between tasks, events, awaiters and frame routines.
#include <memory>
#include <utility>

#include "foundation/zb_event.h"
#include "platform/frame_routine.h"
#include "tasks/event_awaiter.h"
#include "tasks/event_task.h"
#include "tasks/zb_future.h"
#include "tasks/zb_task_base.h"

namespace Zorbel::Task {

struct TaskExtensions {
  // Runs the task without waiting for it (fire and forget); its result is dropped.
  static void Start(const std::shared_ptr<ZbTaskBase>& task) { task->OnCompleted(nullptr); }

  // Raises the child's Error if it has one.
  static void EnsureSuccess(const ZbTaskBase& child) {
    if (child.HasError()) throw *child.Error();
  }

  // A frame routine that starts the task at its first step, then yields once per frame while the
  // task is running; when the task has stopped it ends, raising the task's Error first if it has one.
  // The routine is for one use.
  static Platform::FrameRoutine ToEnumerator(std::shared_ptr<ZbTaskBase> task);

  // Starts the task (or registers on the awaiter) as a future that holds the boxed result.
  static ZbFuture ToFuture(const std::shared_ptr<ZbTaskBase>& task) { return ZbFuture::Start(task); }
  template <class T>
  static ZbFuture ToFuture(IAwaiter<T>& awaiter) {
    return ZbFuture::Start(awaiter);
  }

  // A wait for the next invocation of `event`, watching `token`.
  template <class... Args>
  static EventAwaiter<Args...> ToAwaiter(Base::ZbEvent<Args...>& event, CancelTokenPtr token) {
    return EventAwaiter<Args...>(event, std::move(token));
  }

  // A new task that waits for the next invocation of `event`.
  template <class... Args>
  static std::shared_ptr<EventTask<Args...>> ToReTask(Base::ZbEvent<Args...>& event) {
    return MakeRecycled<EventTask<Args...>>(event);
  }
};

}  // namespace Zorbel::Task
