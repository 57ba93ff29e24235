#pragma once
// The awaiter protocol of the game's asynchronous code: an awaiter answers whether it is already
// complete, accepts one continuation to call when it completes, and gives the result. Task bodies
// are C++20 coroutines and `co_await` any IAwaiter directly; other code registers a continuation.
#include <coroutine>
#include <functional>
#include <utility>

namespace Zorbel::Task {

// What an awaiter calls when it completes. Always called on the main thread.
using Continuation = std::function<void()>;

namespace detail {

// Suspends a coroutine on a wait that may also complete while it is being registered. A wait that
// completes during registration lets the coroutine go on at once instead of resuming it from inside
// the registration, so long chains of waits that finish at once do not deepen the stack.
class ResumeGate {
 public:
  // Calls `subscribe` with the continuation that resumes `handle`; answers whether the coroutine
  // must stay suspended (false: the wait already completed).
  template <class Subscribe>
  bool Suspend(std::coroutine_handle<> handle, Subscribe&& subscribe) {
    _handle = handle;
    _registering = true;
    _completedEarly = false;
    try {
      subscribe(Continuation([this] { Resume(); }));
    } catch (...) {
      _registering = false;
      _handle = {};
      throw;
    }
    _registering = false;
    return !_completedEarly;
  }

  void Resume() {
    if (_registering) {
      _completedEarly = true;
    } else if (auto handle = std::exchange(_handle, {})) {
      handle.resume();
    }
  }

 private:
  std::coroutine_handle<> _handle;
  bool _registering = false;
  bool _completedEarly = false;
};

}  // namespace detail

// `IAwaiter<>` gives nothing; `IAwaiter<T>` gives a T. Every awaiter is used for one wait.
template <class T = void>
class IAwaiter {
 public:
  virtual ~IAwaiter() = default;

  IAwaiter& GetAwaiter() { return *this; }
  virtual bool IsCompleted() const = 0;
  // Registers the one continuation to call when the awaiter completes.
  virtual void OnCompleted(Continuation continuation) = 0;
  // The same as OnCompleted everywhere in the game.
  void UnsafeOnCompleted(Continuation continuation) { OnCompleted(std::move(continuation)); }
  virtual T GetResult() = 0;

  // Coroutine form: `co_await awaiter`.
  bool await_ready() const { return IsCompleted(); }
  bool await_suspend(std::coroutine_handle<> handle) {
    return _gate.Suspend(handle, [this](Continuation continuation) { OnCompleted(std::move(continuation)); });
  }
  T await_resume() { return GetResult(); }

 private:
  detail::ResumeGate _gate;
};

}  // namespace Zorbel::Task
