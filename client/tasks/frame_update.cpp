/*
 * Puts waiting coroutines on the current engine's scheduler. A next-update wait hands over its
 * continuation and is done, while a delay registers a step that adds up frame time until it
 * resumes the waiting code. The engine is looked up when a wait begins, so creating an awaiter
 * does not need one.
 */
#include "tasks/frame_update.h"

#include <string>
#include <utility>

#include "foundation/zb_exception.h"
#include "platform/engine.h"

namespace Zorbel::Task {

namespace detail {

Platform::Engine& RunningEngine(const char* what) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (!engine) throw Base::ZbException(std::string(what) + " needs a running engine, and there is none");
  return *engine;
}

}  // namespace detail

void FrameUpdateAwaiter::OnCompleted(Continuation continuation) {
  detail::RunningEngine("waiting for the next update").scheduler().AddContinuation(_timing, std::move(continuation));
}

FrameDelayAwaiter::FrameDelayAwaiter(float duration, CancelTokenPtr token, Platform::FramePhase phase)
    : _duration(duration), _timing(phase), _token(std::move(token)) {}

void FrameDelayAwaiter::OnCompleted(Continuation continuation) {
  Platform::Engine& engine = detail::RunningEngine("a frame delay");
  _engine = &engine;
  _continuation = std::move(continuation);
  engine.scheduler().AddPerFrameItem(_timing, [this] { return Step(); });
}

bool FrameDelayAwaiter::Step() {
  if (_duration <= _timeElapse || IsCancelled(_token)) {
    // The resumed code may end the wait's owner: take what is needed first, touch nothing after.
    if (Continuation continuation = std::exchange(_continuation, nullptr)) continuation();
    return false;
  }
  // Added after the check: with 0.1 s frames, a 0.25 s delay compares 0, 0.1, 0.2 and 0.3, and
  // resumes at its fourth step.
  _timeElapse += _engine->clock().deltaTime();
  return true;
}

}  // namespace Zorbel::Task
