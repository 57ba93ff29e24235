#pragma once
// ThreadAwaiter: moves the waiting code to a worker thread and back to the main thread.
//
//   co_await ThreadAwaiter::SwitchToThreadPool();        // now on a worker thread
//   ... work that touches no engine or framework object ...
//   co_await ThreadAwaiter::SwitchToMainThread(token);   // back, at the next main update
//
// The switch to a worker is made on the main thread of a running engine: it hands the waiting code
// to that engine's worker pool (Engine::workers(), joined before the engine goes) together with the
// engine's scheduler. The way back, from such a worker, posts through that scheduler (thread-safe
// Post) and reads no engine state; from the main thread it posts to the running engine's. It raises
// the cancellation error once back if the token reports a request. If the engine goes while the code
// waits for a worker, the code never runs (nor comes back).
#include <coroutine>

#include "platform/scheduler.h"
#include "tasks/cancel_token_source.h"
#include "tasks/frame_update.h"
#include "tasks/i_awaiter.h"

namespace Zorbel::Task {

class ThreadAwaiter {
 public:
  // Both hand the coroutine to the other thread directly rather than through the shared resume
  // gate of IAwaiter: the other thread may resume it before the registration has returned.
  class SwitchToThreadPoolAwaiter : public IAwaiter<> {
   public:
    // On the main thread: takes the running engine (raises ZbException without one).
    SwitchToThreadPoolAwaiter();
    bool IsCompleted() const override { return false; }
    void OnCompleted(Continuation continuation) override;
    void GetResult() override {}
    void await_suspend(std::coroutine_handle<> handle) {
      OnCompleted([handle] { handle.resume(); });
    }

   private:
    Platform::Engine* _engine;
  };

  class SwitchToMainThreadAwaitor : public IAwaiter<> {
   public:
    SwitchToMainThreadAwaitor(CancelTokenPtr token, Platform::FramePhase phase)
        : _token(std::move(token)), _timing(phase) {}
    bool IsCompleted() const override { return false; }
    void OnCompleted(Continuation continuation) override;
    void GetResult() override {
      if (_token) _token->ThrowIfCancellationRequested();
    }
    void await_suspend(std::coroutine_handle<> handle) {
      OnCompleted([handle] { handle.resume(); });
    }

   private:
    CancelTokenPtr _token;
    Platform::FramePhase _timing;
  };

  static SwitchToThreadPoolAwaiter SwitchToThreadPool() { return {}; }
  static SwitchToMainThreadAwaitor SwitchToMainThread(CancelTokenPtr token = {},
                                                      Platform::FramePhase phase = kMainUpdate) {
    return SwitchToMainThreadAwaitor(std::move(token), phase);
  }
};

}  // namespace Zorbel::Task
