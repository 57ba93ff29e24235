#pragma once
// ZbAsync<T>: the coroutine type of task bodies and of the helpers they call.
//
//   ZbAsync<int> CountCoins(CancelTokenPtr token) {
//     co_await FrameUpdate::Delay(0.5f, token);
//     co_return 3;
//   }
//
// A ZbAsync does nothing until it is awaited (once); the awaiting coroutine resumes with its value,
// or with the error it raised. It owns its coroutine frame, which is recycled (recycled_memory.h). A body that finishes
// without waiting lets the awaiting coroutine go on directly, so loops over such bodies do not deepen the stack.
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "tasks/recycled_memory.h"

namespace Zorbel::Task {

template <class T = void>
class ZbAsync;

namespace detail {

class AsyncPromiseBase : public RecycledFrame {
 public:
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
      AsyncPromiseBase& promise = self.promise();
      promise._finished = true;
      // Started inside the awaiter's await_suspend: hand control back there instead.
      if (promise._startingInline) return std::noop_coroutine();
      return promise._continuation;
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() noexcept { _error = std::current_exception(); }

  // Runs the body until it first waits or ends; answers whether the awaiting coroutine must wait.
  bool Start(std::coroutine_handle<> self, std::coroutine_handle<> continuation) {
    _continuation = continuation;
    _startingInline = true;
    self.resume();
    _startingInline = false;
    return !_finished;
  }

  void RethrowIfFailed() const {
    if (_error) std::rethrow_exception(_error);
  }

 private:
  std::coroutine_handle<> _continuation;
  std::exception_ptr _error;
  bool _startingInline = false;
  bool _finished = false;
};

template <class T>
class AsyncPromise : public AsyncPromiseBase {
 public:
  ZbAsync<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& value) {
    _value.emplace(std::forward<U>(value));
  }
  T TakeValue() {
    RethrowIfFailed();
    return std::move(*_value);
  }

 private:
  std::optional<T> _value;
};

template <>
class AsyncPromise<void> : public AsyncPromiseBase {
 public:
  ZbAsync<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void TakeValue() const { RethrowIfFailed(); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] ZbAsync {
 public:
  using promise_type = detail::AsyncPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  ZbAsync() = default;
  explicit ZbAsync(Handle handle) noexcept : _handle(handle) {}
  ZbAsync(ZbAsync&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  ZbAsync& operator=(ZbAsync&& other) noexcept {
    if (this != &other) {
      Destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  ZbAsync(const ZbAsync&) = delete;
  ZbAsync& operator=(const ZbAsync&) = delete;
  ~ZbAsync() { Destroy(); }

  // False for a default-made ZbAsync, which has no body.
  explicit operator bool() const { return static_cast<bool>(_handle); }

  bool await_ready() const noexcept { return !_handle; }
  bool await_suspend(std::coroutine_handle<> awaiting) { return _handle.promise().Start(_handle, awaiting); }
  T await_resume() {
    if (!_handle) throw std::logic_error("awaited an empty ZbAsync");
    return _handle.promise().TakeValue();
  }

 private:
  void Destroy() {
    if (_handle) std::exchange(_handle, {}).destroy();
  }

  Handle _handle;
};

namespace detail {

template <class T>
ZbAsync<T> AsyncPromise<T>::get_return_object() noexcept {
  return ZbAsync<T>(std::coroutine_handle<AsyncPromise<T>>::from_promise(*this));
}

inline ZbAsync<void> AsyncPromise<void>::get_return_object() noexcept {
  return ZbAsync<void>(std::coroutine_handle<AsyncPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace Zorbel::Task
