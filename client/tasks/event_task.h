#pragma once
// EventTask<Args...>: waits for the next invocation of a ZbEvent<Args...> after the task starts
// (earlier invocations do not count), watching the task's cancellation source. Yields true for an
// event without arguments, the argument of a one-argument event, or an EventResult with the
// arguments in order. A cancel request ends the wait at once with default arguments.
// A task's own events may end before the wait does (see EventAwaiter); any other event must outlive
// the task's run.
#include <type_traits>

#include "tasks/event_awaiter.h"
#include "tasks/zb_task.h"

namespace Zorbel::Task {

template <class... Args>
using EventTaskResult = std::conditional_t<sizeof...(Args) == 0, bool, EventValue<Args...>>;

template <class... Args>
class EventTask : public ZbTask<EventTaskResult<Args...>> {
 public:
  explicit EventTask(Base::ZbEvent<Args...>& monitoredEvent) : _event(monitoredEvent) {}

 protected:
  ZbAsync<EventTaskResult<Args...>> Main() override {
    if constexpr (sizeof...(Args) == 0) {
      co_await EventAwaiter<>(_event, this->CancelToken());
      co_return true;
    } else {
      co_return co_await EventAwaiter<Args...>(_event, this->CancelToken());
    }
  }

 private:
  WatchedEvent<Args...> _event;
};

}  // namespace Zorbel::Task
