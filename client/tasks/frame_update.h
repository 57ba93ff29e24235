#pragma once
// Waits on the engine's frame loop, through the scheduler's two operations (a callback at the next
// run of a phase, a per-frame item stepped until it answers false).
//
//   co_await FrameUpdate::NextUpdate();              // the next run of the main update phase
//   co_await FrameUpdate::Delay(0.5f, token);        // half a second of scaled game time
//
// A delay started during frame n is stepped from frame n+1 on; each step first checks whether the
// time accumulated so far has reached the duration (or cancel was requested) and resumes if so,
// otherwise adds the last frame's scaled duration. So 0.1 s at 0.05 s frames resumes at frame n+3.
// A delay of exactly 0 does not wait at all; a negative one resumes at its first step; a cancelled
// one resumes at its next step without an error.
//
// Both need a running engine (Engine::Current()); without one the wait fails with ZbException.
#include "platform/scheduler.h"
#include "tasks/cancel_token_source.h"
#include "tasks/i_awaiter.h"

namespace Zorbel::Platform {
class Engine;
}

namespace Zorbel::Task {

// The phase at which the game's tasks are stepped.
inline constexpr Platform::FramePhase kMainUpdate = Platform::FramePhase::Update;

// Resumes at the next run of its phase (the next frame when waiting from inside that phase).
class FrameUpdateAwaiter : public IAwaiter<> {
 public:
  explicit FrameUpdateAwaiter(Platform::FramePhase phase) : _timing(phase) {}

  bool IsCompleted() const override { return false; }
  void OnCompleted(Continuation continuation) override;
  void GetResult() override {}

 private:
  Platform::FramePhase _timing;
};

// A wait of `duration` seconds of scaled frame time; also the per-frame item that counts it.
class FrameDelayAwaiter : public IAwaiter<> {
 public:
  FrameDelayAwaiter(float duration, CancelTokenPtr token, Platform::FramePhase phase);
  FrameDelayAwaiter(const FrameDelayAwaiter&) = delete;
  FrameDelayAwaiter& operator=(const FrameDelayAwaiter&) = delete;

  // True exactly when the duration is 0.
  bool IsCompleted() const override { return _duration == 0.0f; }
  void OnCompleted(Continuation continuation) override;
  void GetResult() override {}

  // One step of the phase: answers whether the wait goes on.
  bool Step();

 private:
  float _duration;
  float _timeElapse = 0.0f;
  Continuation _continuation;
  Platform::FramePhase _timing;
  CancelTokenPtr _token;
  Platform::Engine* _engine = nullptr;
};

class FrameUpdate {
 public:
  static FrameUpdateAwaiter NextUpdate(Platform::FramePhase phase = kMainUpdate) { return FrameUpdateAwaiter(phase); }
  // An empty token is never cancelled.
  static FrameDelayAwaiter Delay(float duration, CancelTokenPtr token = {}, Platform::FramePhase phase = kMainUpdate) {
    return FrameDelayAwaiter(duration, std::move(token), phase);
  }
};

namespace detail {
// The running engine; fails with ZbException naming `what` when there is none.
Platform::Engine& RunningEngine(const char* what);
}  // namespace detail

}  // namespace Zorbel::Task
