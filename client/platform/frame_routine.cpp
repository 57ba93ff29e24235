/*
 * Runs coroutines in step with the engine's frames. Start runs a routine up to its first wait;
 * each awaiter then notes in the shared RoutineState what is awaited and which coroutine to
 * resume, and StepFrame or StepEndOfFrame resumes it when the wait is over. Nested routines share
 * one state, where top is the outermost coroutine and current the one suspended on a wait.
 * Stopping only sets a flag; Collect later destroys the coroutine frames. BeginFrame has to come
 * before the steps of each frame.
 */
#include "platform/frame_routine.h"

#include <algorithm>
#include <exception>

#include "platform/component.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {
namespace {

// A wait on seconds ends once the summed time is within this of the duration, so that frame
// steps that add up to the duration on paper (60 x 1/60 s) end it on time.
constexpr double SecondsTolerance = 1e-6;

std::string OwnerName(const detail::RoutineState* state) {
  return state != nullptr && state->owner != nullptr ? "\"" + state->owner->name() + "\"" : "a component";
}

}  // namespace

bool RoutineHandle::IsRunning() const {
  auto state = _state.lock();
  return state && !state->finished && !state->stopped;
}

// --- FrameRoutine ---------------------------------------------------------------------------

std::coroutine_handle<> FrameRoutine::FinalAwaiter::await_suspend(Handle handle) noexcept {
  // When a nested routine ends, its parent is resumed directly, in the same frame. An outermost
  // routine has no parent, and a stopped one must not go on, so control then returns to Resume.
  promise_type& promise = handle.promise();
  if (promise.continuation && promise.state != nullptr && !promise.state->stopped) {
    return promise.continuation;
  }
  return std::noop_coroutine();
}

// Rethrows the active exception to read its text and lets nothing escape into the frame loop.
// Nested routines share the state, so an error in a child stops its parents too, and they cannot
// catch it.
void FrameRoutine::promise_type::unhandled_exception() {
  std::string reason = "an unknown error was thrown";
  try {
    throw;
  } catch (const std::exception& error) {
    reason = error.what();
  } catch (...) {
  }
  Debug::LogError("Frame routine on " + OwnerName(state) + " stopped: " + reason);
  if (state != nullptr) state->stopped = true;
}

FrameRoutine& FrameRoutine::operator=(FrameRoutine&& other) noexcept {
  if (this != &other) {
    // The frame held so far is destroyed before the new one is taken over; the exchange empties
    // the source so that only one object destroys it.
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

FrameRoutine::~FrameRoutine() {
  if (_handle) _handle.destroy();
}

// The child takes over the parent's state and starts at once, without waiting a frame. The state's
// current handle changes only when the child reaches a wait of its own.
std::coroutine_handle<> FrameRoutine::await_suspend(Handle parent) noexcept {
  promise_type& child = _handle.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  return _handle;
}

// --- Awaiters ---------------------------------------------------------------------------------

void detail::SuspendRoutine(FrameRoutine::Handle handle, RoutineWait wait) {
  RoutineState& state = *handle.promise().state;
  state.current = handle;
  state.wait = wait;
  state.readyFrame = state.runner->ReadyFrameFor(wait);
}

// The awaiter is kept by address and read in later frames, so it must outlive the wait. A
// temporary in a co_await expression does, since it lives in the suspended coroutine's frame.
void detail::SuspendOnCondition(FrameRoutine::Handle h, bool (*check)(const void*), const void* awaiter) {
  SuspendRoutine(h, RoutineWait::Condition);
  RoutineState& state = *h.promise().state;
  state.condition = check;
  state.conditionAwaiter = awaiter;
}

void WaitForSeconds::await_suspend(FrameRoutine::Handle h) const {
  detail::SuspendRoutine(h, detail::RoutineWait::Seconds);
  detail::RoutineState& state = *h.promise().state;
  state.duration = seconds > 0.0f ? seconds : 0.0f;  // not-a-number waits one frame like 0
  // Counting begins with the next frame's delta. A wait of 0.5 s begun in frame 10 with steps of
  // 0.2 s reaches 0.2, 0.4 and 0.6, and ends in frame 13.
  state.elapsed = 0.0;
}

void WaitForSecondsRealtime::await_suspend(FrameRoutine::Handle h) const {
  detail::SuspendRoutine(h, detail::RoutineWait::SecondsRealtime);
  detail::RoutineState& state = *h.promise().state;
  state.duration = seconds > 0.0f ? seconds : 0.0f;
  state.elapsed = 0.0;
}

// --- RoutineRunner ----------------------------------------------------------------------------

RoutineRunner::~RoutineRunner() {
  StopEverything();
  Collect();
}

// An end-of-frame wait can still end in this frame if that step has not begun. Once it has, the
// wait moves to the next frame, so a routine started during the step, and appended to the list
// being walked, is not resumed in the same pass.
int64_t RoutineRunner::ReadyFrameFor(detail::RoutineWait wait) const {
  if (wait == detail::RoutineWait::EndOfFrame && !_endOfFramePassed) return _frame;
  return _frame + 1;
}

RoutineHandle RoutineRunner::Start(Component& owner, FrameRoutine routine) {
  FrameRoutine::Handle handle = routine.Release();
  if (!handle) return {};
  auto state = MakeRecycled<detail::RoutineState>();
  state->runner = this;
  state->owner = &owner;
  state->top = handle;
  state->current = handle;
  handle.promise().state = state.get();
  // Listed before its first run, so that StopAll called from inside the routine finds it. A
  // routine that never waits is already finished when Start returns.
  _routines.push_back(state);
  Resume(*state);
  return RoutineHandle(state);
}

void RoutineRunner::Resume(detail::RoutineState& state) {
  state.wait = detail::RoutineWait::None;
  // While this is set, Collect leaves the routine alone, as destroying a coroutine that is still
  // executing is undefined behaviour.
  state.running = true;
  state.current.resume();
  state.running = false;
  if (state.top.done()) state.finished = true;
}

void RoutineRunner::Stop(const RoutineHandle& handle, const Component& owner) {
  auto state = handle._state.lock();
  if (!state || state->finished || state->stopped) return;
  if (state->owner != &owner) {
    Debug::LogWarning("StopCoroutine on \"" + owner.name() + "\" ignored: the routine was started on " +
                      OwnerName(state.get()) + ".");
    return;
  }
  // Only a flag, because a routine may stop itself; code already running continues to its next
  // suspension.
  state->stopped = true;
}

void RoutineRunner::StopAll(const Component& owner) {
  for (const auto& state : _routines) {
    if (state->owner == &owner) state->stopped = true;
  }
}

void RoutineRunner::StopEverything() {
  for (const auto& state : _routines) state->stopped = true;
}

void RoutineRunner::BeginFrame(int64_t frame) {
  _frame = frame;
  _endOfFramePassed = false;
}

void RoutineRunner::StepFrame(float deltaTime, float unscaledDeltaTime) {
  // Routines started during the step are appended; their waits are not ready before next frame.
  for (std::size_t i = 0; i < _routines.size(); ++i) {
    // The reference is to the state and not to its slot in the list, so it stays valid when a
    // resumed routine starts others and the list reallocates.
    detail::RoutineState& state = *_routines[i];
    if (state.finished || state.stopped || state.readyFrame > _frame || state.owner->destroyRequested()) continue;
    bool ready = false;
    switch (state.wait) {
      case detail::RoutineWait::NextFrame:
        ready = true;
        break;
      case detail::RoutineWait::Seconds:
        state.elapsed += deltaTime;
        ready = state.elapsed + SecondsTolerance >= state.duration;
        break;
      case detail::RoutineWait::SecondsRealtime:
        state.elapsed += unscaledDeltaTime;
        ready = state.elapsed + SecondsTolerance >= state.duration;
        break;
      case detail::RoutineWait::Condition:
        // A condition that throws stops its own routine, and the others are still stepped.
        try {
          ready = state.condition(state.conditionAwaiter);
        } catch (const std::exception& error) {
          Debug::LogError("Frame routine on " + OwnerName(&state) +
                          " stopped: its wait condition failed: " + error.what());
          state.stopped = true;
        }
        break;
      case detail::RoutineWait::None:
      case detail::RoutineWait::EndOfFrame:
        break;
    }
    if (ready) Resume(state);
  }
  Collect();
}

void RoutineRunner::StepEndOfFrame() {
  _endOfFramePassed = true;
  for (std::size_t i = 0; i < _routines.size(); ++i) {
    detail::RoutineState& state = *_routines[i];
    if (state.finished || state.stopped || state.wait != detail::RoutineWait::EndOfFrame || state.readyFrame > _frame ||
        state.owner->destroyRequested()) {
      continue;
    }
    Resume(state);
  }
  Collect();
}

void RoutineRunner::Collect() {
  for (const auto& state : _routines) {
    // A null top means the frame was already handed over for destruction, so it is not destroyed
    // twice.
    if (state->running || !(state->finished || state->stopped) || !state->top) continue;
    state->finished = true;
    // Only the outermost frame is listed: nested routines are objects held in their parents'
    // frames, and their destructors free them.
    _dying.push_back(std::exchange(state->top, {}));
  }
  if (_dying.empty()) return;
  std::erase_if(_routines, [](const std::shared_ptr<detail::RoutineState>& state) { return !state->top; });
  // Destroyed only now: a coroutine's locals may start or stop routines as they go.
  for (std::coroutine_handle<> handle : _dying) handle.destroy();
  _dying.clear();
}

}  // namespace Zorbel::Platform
