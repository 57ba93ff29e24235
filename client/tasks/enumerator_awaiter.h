#pragma once
// EnumeratorAwaiter: waits for a frame routine. The routine runs, nested inside a wrapper routine
// started on `component`, to its end; then the waiting code resumes. A cancel request stops the
// wrapper (and so the routine) and resumes the waiting code at once. The wait resumes once.
//
//   co_await EnumeratorAwaiter(*this, PlayIntro(), token);
//
// A component that is not active and enabled refuses the routine; the wait then fails with
// ZbException. A routine stopped by the engine (its component disabled or destroyed) never resumes
// the waiting code, as for any frame routine.
#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/weak_ref.h"
#include "tasks/cancel_token_source.h"
#include "tasks/i_awaiter.h"

namespace Zorbel::Task {

class EnumeratorAwaiter : public IAwaiter<> {
 public:
  EnumeratorAwaiter(Platform::Component& component, Platform::FrameRoutine flow, CancelTokenPtr token);
  ~EnumeratorAwaiter() override;
  EnumeratorAwaiter(const EnumeratorAwaiter&) = delete;
  EnumeratorAwaiter& operator=(const EnumeratorAwaiter&) = delete;

  bool IsCompleted() const override { return false; }
  void OnCompleted(Continuation continuation) override;
  void GetResult() override {}

 private:
  static Platform::FrameRoutine Wrapper(Platform::FrameRoutine flow, EnumeratorAwaiter* awaiter);
  void OnFlowEnded();
  void OnCancel();
  void Resume();

  Platform::WeakRef<Platform::Component> _component;
  Platform::FrameRoutine _flow;
  CancelTokenPtr _token;
  Continuation _continuation;
  Platform::RoutineHandle _routine;
  CancelRegistration _cancelRegistration;
  bool _resumed = false;
};

}  // namespace Zorbel::Task
