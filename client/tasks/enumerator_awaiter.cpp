/*
 * Ties the end of a frame routine to the coroutine that waits for it. OnCompleted starts the
 * wrapper on the component, and the wait then ends through OnFlowEnded or through OnCancel. Both
 * check and set _resumed, so the first one to arrive resumes the waiting code and the other does
 * nothing.
 */
#include "tasks/enumerator_awaiter.h"

#include <utility>

#include "foundation/zb_exception.h"

namespace Zorbel::Task {

EnumeratorAwaiter::EnumeratorAwaiter(Platform::Component& component, Platform::FrameRoutine flow, CancelTokenPtr token)
    : _component(&component), _flow(std::move(flow)), _token(std::move(token)) {
  // Registered in the body, once the members are initialised, because an already cancelled token
  // runs the callback right here and that sets _resumed.
  _cancelRegistration = CancelRegistration(_token, [this] { OnCancel(); });
}

EnumeratorAwaiter::~EnumeratorAwaiter() {
  // A wait that is given up before its routine ended must not leave the routine pointing at it.
  if (!_resumed) {
    if (Platform::Component* component = _component.Get()) component->StopCoroutine(_routine);
  }
}

void EnumeratorAwaiter::OnCompleted(Continuation continuation) {
  _continuation = std::move(continuation);
  if (_resumed) {  // cancelled before the wait began
    Resume();
    return;
  }
  Platform::Component* component = _component.Get();
  if (!component) throw Base::ZbException("the component that should run the routine is gone");
  _routine = component->StartCoroutine(Wrapper(std::move(_flow), this));
  if (!_resumed && !_routine.IsRunning()) {
    // Marks the wait as over, so the destructor does not try to stop a routine that was refused.
    _resumed = true;
    throw Base::ZbException("component " + component->name() + " is not active and enabled: it cannot run the routine");
  }
}

Platform::FrameRoutine EnumeratorAwaiter::Wrapper(Platform::FrameRoutine flow, EnumeratorAwaiter* awaiter) {
  co_await std::move(flow);
  // The resumed code may destroy the awaiter, so nothing may use it after this call.
  awaiter->OnFlowEnded();
}

void EnumeratorAwaiter::OnFlowEnded() {
  if (_resumed) return;
  _resumed = true;
  _cancelRegistration.Release();
  Resume();
}

void EnumeratorAwaiter::OnCancel() {
  if (_resumed) return;
  _resumed = true;
  if (Platform::Component* component = _component.Get()) component->StopCoroutine(_routine);
  Resume();
}

void EnumeratorAwaiter::Resume() {
  if (Continuation continuation = std::exchange(_continuation, nullptr)) continuation();
}

}  // namespace Zorbel::Task
