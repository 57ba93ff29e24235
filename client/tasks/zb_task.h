#pragma once
// ZbTask<T>: a task whose body yields a T; ZbTask<T, T1> ... ZbTask<T, T1, T2, T3, T4>: the same with
// one to four arguments fixed at construction and passed to the body after the cancellation source.
//
//   auto task = MakeRecycled<ZbTask<int>>([](CancelTokenPtr token) -> ZbAsync<int> {
//     co_await FrameUpdate::Delay(1.0f, token);
//     co_return 7;
//   });
//   int seven = co_await task;   // inside another coroutine: awaiting runs the task
//
// The body is either the AsyncFunc given at construction or a subclass's Main.
//
// A run:
//  1. Status becomes RUNNING, then OnTaskStart is raised.
//  2. If cancel was already requested, the run goes to 5 with the cancellation error.
//  3. Main() is awaited; 4. its value becomes the result.
//  5. A ZbException ends the run in ERROR with that exception as Error. The cancellation error sets
//     CANCELLING. Any other error also ends in ERROR, with a ZbException carrying its message (and is
//     reported through ZbLog.Error), so code awaiting the task always resumes. In these cases the
//     result is the default of T.
//  6. A status that is neither ERROR nor CANCELLING becomes SUCCESS (a task whose Cancel was called
//     ends CANCEL even if its body completed, and keeps its result).
//  7. OnTaskFinished is raised (listeners see SUCCESS, ERROR or CANCELLING).
//  8. CANCELLING becomes CANCEL.
//  9. Clean-up: the three events are dropped with their listeners, the cancellation source is dropped,
//     OnClean is called.
// 10. The waiter returned by Cancel() is resumed if one waits, then the code that awaited the task.
// Clean-up comes before anyone is resumed, so resumed code may give the task a new source and run it
// again without the old run's clean-up undoing the new run.
#include <any>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "tasks/zb_async.h"
#include "tasks/zb_task_base.h"

namespace Zorbel::Task {

// The body signature: takes the task's cancellation source and the fixed arguments, returns the
// coroutine that yields the result.
template <class T, class... Params>
using AsyncFunc = std::function<ZbAsync<T>(CancelTokenPtr, Params...)>;

namespace detail {

// The coroutine of one run. It starts at once, is owned by nobody while it waits (its task keeps
// itself alive and remembers the frame), and frees itself (into the recycled memory) when it ends.
class RunFrame {
 public:
  struct promise_type : RecycledFrame {
    RunFrame get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // A run catches everything its body raises; what is left is a fault of the run itself.
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

}  // namespace detail

// `co_await task` on a std::shared_ptr to any task: starts a run and resumes with its result.
template <class Task>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<Task> task) : _task(std::move(task)) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> handle) {
    return _gate.Suspend(handle, [this](Continuation continuation) { _task->OnCompleted(std::move(continuation)); });
  }
  std::remove_cvref_t<decltype(std::declval<const Task&>().GetResult())> await_resume() const {
    return _task->GetResult();
  }

 private:
  std::shared_ptr<Task> _task;
  detail::ResumeGate _gate;
};

template <class Task>
requires std::derived_from<Task, ZbTaskBase> TaskAwaiter<Task>
operator co_await(std::shared_ptr<Task> task) { return TaskAwaiter<Task>(std::move(task)); }

template <class T, class... Params>
class ZbTask : public ZbTaskBase {
  static_assert(sizeof...(Params) <= 4, "a task body takes at most four fixed arguments");
  static_assert(std::is_default_constructible_v<T>, "a task result needs a default value");

 public:
  // No body: a subclass replaces Main (running it without one ends ERROR "empty async function").
  ZbTask() requires(sizeof...(Params) == 0) = default;

  explicit ZbTask(AsyncFunc<T, Params...> asyncFunc, Params... params)
      : _asyncFunc(std::move(asyncFunc)), _params(std::move(params)...) {}

  // A new task whose body completes at once with the default of T.
  static std::shared_ptr<ZbTask> Empty() requires(sizeof...(Params) == 0) {
    return MakeRecycled<ZbTask>([](CancelTokenPtr) -> ZbAsync<T> { co_return T{}; });
  }

  void OnCompleted(Continuation continuation) override {
    BeginRun(std::move(continuation));
    Run();
  }

  // The result of the last run: the default of T after ERROR and after a cancellation that
  // stopped the body.
  const T& GetResult() const { return _result; }
  std::any GetBoxedResult() const override { return _result; }

 protected:
  // The body: calls the AsyncFunc with the cancellation source and the fixed arguments.
  virtual ZbAsync<T> Main() {
    if (!_asyncFunc) throw Base::ZbException("empty async function");
    return std::apply([this](const Params&... params) { return _asyncFunc(CancelToken(), params...); }, _params);
  }

 private:
  // Records this run's frame on the task, without suspending.
  struct RememberFrame {
    ZbTask* task;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> frame) const noexcept {
      task->RememberRunFrame(frame.address());
      return false;
    }
    void await_resume() const noexcept {}
  };

  detail::RunFrame Run() {
    co_await RememberFrame{this};
    std::exception_ptr failure;
    try {
      RaiseTaskStart();
      ThrowIfCancelledBeforeBody();
      _result = co_await Main();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      _result = T{};
      RecordFailure(failure);
    }
    FinishRun();  // may release the last hold on this task: nothing below may touch it
  }

  T _result{};
  AsyncFunc<T, Params...> _asyncFunc;
  std::tuple<Params...> _params;
};

}  // namespace Zorbel::Task
