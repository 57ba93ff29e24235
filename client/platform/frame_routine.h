#pragma once
// Frame routines: C++20 coroutines that run on a component and wait for frames.
//
//   FrameRoutine Blink(Sprite& s) {
//     while (true) {
//       s.Toggle();
//       co_await WaitForSeconds{0.5f};
//     }
//   }
//   StartCoroutine(Blink(sprite));
//
// A routine may co_await:
//   NextFrame{}            resume at the next frame's routine step (after Update)
//   EndOfFrame{}           resume at the end of this frame (after rendering), or of the next frame
//                          when already past that point
//   WaitForSeconds{s}      scaled game time: from the next frame on, each routine step adds the frame's
//                          scaled delta time; it resumes at the first step where the sum reaches s
//                          (within a microsecond, so sixty steps of 1/60 s make one second). s <= 0
//                          (or not a number) waits one frame.
//   WaitForSecondsRealtime{s}  the same with unscaled time
//   WaitUntil(pred) / WaitWhile(pred)  checked at each routine step from the next frame on
//   another FrameRoutine   runs it nested, at once, to its end, then continues
// Routines are stepped in the order they were started. A routine stops when its component is
// disabled or destroyed (it is no longer stepped once Destroy has been called), when stopped by
// handle, or when it throws (the error is logged). A routine that stops itself finishes its
// current step and ends at its next wait.
// Write routines as member or free functions: a lambda's captures die with the lambda object.
// Routine frames and states live in recycled memory (recycled_memory.h): once as many routines have run
// at once before, starting one costs no heap allocation.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/recycled_memory.h"

namespace Zorbel::Platform {

class Component;
class RoutineRunner;

namespace detail {

enum class RoutineWait : int32_t { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Condition };

// The state of one started routine (its outermost coroutine and what it is waiting for).
struct RoutineState {
  RoutineRunner* runner = nullptr;
  Component* owner = nullptr;
  std::coroutine_handle<> top;      // owned: destroying it destroys nested routines too
  std::coroutine_handle<> current;  // the innermost suspended coroutine
  RoutineWait wait = RoutineWait::None;
  int64_t readyFrame = 0;  // first frame whose step may resume the wait
  double duration = 0.0;
  double elapsed = 0.0;
  bool (*condition)(const void*) = nullptr;
  const void* conditionAwaiter = nullptr;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

}  // namespace detail

// The handle StartCoroutine answers (empty when nothing was started).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : _state(std::move(state)) {}
  // Whether the routine has been started and has neither finished nor been stopped.
  bool IsRunning() const;

 private:
  friend class RoutineRunner;
  std::weak_ptr<detail::RoutineState> _state;
};

class FrameRoutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle handle) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type : detail::RecycledFrame {  // frames in recycled memory
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

    FrameRoutine get_return_object() { return FrameRoutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  FrameRoutine() = default;
  FrameRoutine(FrameRoutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  FrameRoutine& operator=(FrameRoutine&& other) noexcept;
  ~FrameRoutine();

  // Awaiting a routine from another routine runs it nested to its end.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  // Gives up ownership of the coroutine (the runner takes it over).
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit FrameRoutine(Handle handle) : _handle(handle) {}
  Handle _handle;
};

namespace detail {
// Marks the routine owning `handle` as waiting; the runner resumes it.
void SuspendRoutine(FrameRoutine::Handle handle, RoutineWait wait);
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameRoutine::Handle h) const { detail::SuspendRoutine(h, detail::RoutineWait::NextFrame); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameRoutine::Handle h) const { detail::SuspendRoutine(h, detail::RoutineWait::EndOfFrame); }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameRoutine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameRoutine::Handle h) const;
  void await_resume() const noexcept {}
};

namespace detail {
void SuspendOnCondition(FrameRoutine::Handle h, bool (*check)(const void*), const void* awaiter);
}  // namespace detail

// Resumes once `predicate()` answers true (or, for WaitWhile, false).
template <class Predicate, bool WhenTrue = true>
struct WaitCondition {
  Predicate predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameRoutine::Handle h) const { detail::SuspendOnCondition(h, &Check, this); }
  void await_resume() const noexcept {}

 private:
  static bool Check(const void* self) {
    auto& awaiter = *static_cast<const WaitCondition*>(self);
    return static_cast<bool>(awaiter.predicate()) == WhenTrue;
  }
};

template <class Predicate>
auto WaitUntil(Predicate predicate) {
  return WaitCondition<std::decay_t<Predicate>, true>{std::move(predicate)};
}
template <class Predicate>
auto WaitWhile(Predicate predicate) {
  return WaitCondition<std::decay_t<Predicate>, false>{std::move(predicate)};
}

// Steps every started routine; owned by the engine.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Starts `routine` on `owner` and runs it at once up to its first wait.
  RoutineHandle Start(Component& owner, FrameRoutine routine);
  void Stop(const RoutineHandle& handle, const Component& owner);
  void StopAll(const Component& owner);
  void StopEverything();

  // The frame loop: BeginFrame at the start of each tick, then the two routine steps.
  void BeginFrame(int64_t frame);
  void StepFrame(float deltaTime, float unscaledDeltaTime);
  void StepEndOfFrame();
  // Destroys the coroutines of finished and stopped routines that are not running.
  void Collect();

  std::size_t Count() const { return _routines.size(); }

  // Used by the awaiters: the frame a new wait may first resume in.
  int64_t ReadyFrameFor(detail::RoutineWait wait) const;

 private:
  void Resume(detail::RoutineState& state);

  std::vector<std::shared_ptr<detail::RoutineState>> _routines;
  std::vector<std::coroutine_handle<>> _dying;
  int64_t _frame = 0;
  bool _endOfFramePassed = true;  // outside a tick, the next end of frame is the next tick's
};

}  // namespace Zorbel::Platform
