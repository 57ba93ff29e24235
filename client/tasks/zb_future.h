#pragma once
// ZbFuture: the completion of a task (or of any awaiter) that has been started, with its boxed
// result. The parallel containers start their children as futures and wait for all of them
// (WhenAll) or for the first (WhenAny). A future's state lives in recycled memory, and the callback it
// gives a task or awaiter fits in the callback itself, so starting a future allocates nothing once
// warmed up.
//
//   std::vector<ZbFuture> futures;
//   for (auto& child : children) futures.push_back(TaskExtensions::ToFuture(child));   // starts each
//   std::size_t first = co_await ZbFuture::WhenAny(futures);
#include <any>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "tasks/i_awaiter.h"
#include "tasks/recycled_memory.h"

namespace Zorbel::Task {

class ZbTaskBase;

class ZbFuture {
 public:
  // Starts `task` (a run that fills the future when it ends).
  static ZbFuture Start(const std::shared_ptr<ZbTaskBase>& task);
  // Registers on `awaiter`, which must outlive its wait (its result is given as the boxed value).
  template <class T>
  static ZbFuture Start(IAwaiter<T>& awaiter);

  bool IsDone() const { return _state->done; }
  // The boxed result once done (empty for a result-less wait).
  const std::any& Result() const { return _state->result; }

  class WhenAllAwaiter;
  class WhenAnyAwaiter;
  // Resumes when every future is done (at once when there is none).
  static WhenAllAwaiter WhenAll(std::vector<ZbFuture> futures);
  // Resumes with the index of the future that finished first. Fails with ZbException without futures.
  static WhenAnyAwaiter WhenAny(std::vector<ZbFuture> futures);

 private:
  struct State : std::enable_shared_from_this<State> {
    bool done = false;
    uint64_t order = 0;  // completion order, to tell which of several finished futures came first
    std::any result;
    Continuation onDone;
    // The state's hold on itself while a task or awaiter is still to call Complete, so the callback
    // can carry a plain pointer (and the futures may be let go of before it comes).
    std::shared_ptr<State> pending;
    void Complete(std::any value);
    // The callback that fills this state with the result `read` gives, releasing the hold at the end.
    template <class Read>
    Continuation CompleteWith(Read read);
  };
  ZbFuture() : _state(MakeRecycled<State>()) {}
  // Hands `subscribe` the callback that completes this future with what `read` gives; a subscription
  // that fails leaves the future waiting and holding nothing.
  template <class Subscribe, class Read>
  void Register(Subscribe subscribe, Read read) {
    try {
      subscribe(_state->CompleteWith(read));
    } catch (...) {
      _state->pending.reset();
      throw;
    }
  }

  std::shared_ptr<State> _state;
};

class ZbFuture::WhenAllAwaiter {
 public:
  explicit WhenAllAwaiter(std::vector<ZbFuture> futures) : _futures(std::move(futures)) {}
  bool await_ready() const;
  bool await_suspend(std::coroutine_handle<> handle);
  void await_resume() const {}

 private:
  void OnOneDone();
  std::vector<ZbFuture> _futures;
  std::size_t _remaining = 0;
  Continuation _resume;
  detail::ResumeGate _gate;
};

class ZbFuture::WhenAnyAwaiter {
 public:
  explicit WhenAnyAwaiter(std::vector<ZbFuture> futures);
  bool await_ready() const { return FirstDone() != kNone; }
  bool await_suspend(std::coroutine_handle<> handle);
  std::size_t await_resume() const { return FirstDone(); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t FirstDone() const;
  void OnOneDone();
  std::vector<ZbFuture> _futures;
  Continuation _resume;
  detail::ResumeGate _gate;
};

template <class T>
ZbFuture ZbFuture::Start(IAwaiter<T>& awaiter) {
  ZbFuture future;
  if (awaiter.IsCompleted()) {
    if constexpr (std::is_void_v<T>) {
      awaiter.GetResult();
      future._state->Complete({});
    } else {
      future._state->Complete(std::any(awaiter.GetResult()));
    }
    return future;
  }
  future.Register([&awaiter](Continuation done) { awaiter.OnCompleted(std::move(done)); },
                  [&awaiter] {
                    if constexpr (std::is_void_v<T>) {
                      awaiter.GetResult();
                      return std::any();
                    } else {
                      return std::any(awaiter.GetResult());
                    }
                  });
  return future;
}

template <class Read>
Continuation ZbFuture::State::CompleteWith(Read read) {
  pending = weak_from_this().lock();
  return [this, read] {
    std::shared_ptr<State> hold = std::move(pending);
    Complete(read());
  };
}

}  // namespace Zorbel::Task
