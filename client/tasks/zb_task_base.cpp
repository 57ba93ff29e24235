/*
 * Carries a task through the parts of a run that do not depend on its result type. BeginRun makes
 * the task hold itself and puts it on the list of running tasks; the start event and the cancel
 * check follow, and RecordFailure turns an exception into a status. FinishRun settles the status,
 * drops what the run used and resumes the waiters. Cancel works from the side, through the status
 * and the cancellation source that the run also reads.
 */
#include "tasks/zb_task_base.h"

#include <utility>

#include "foundation/zb_log.h"

namespace Zorbel::Task {

// Head of a list linked through the tasks themselves. The links own nothing: a listed task is kept
// alive by its own _self.
ZbTaskBase* ZbTaskBase::s_firstRunning = nullptr;

namespace {

std::string TaskLabel(const ZbTaskBase& task) { return task.Name.empty() ? std::string("(unnamed)") : task.Name; }

// Runs `step`; an error it raises is reported and does not stop the end of the run.
template <class Step>
void ReportFailureOf(const ZbTaskBase& task, const char* what, Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Base::ZbLog::Error(std::string(what) + " of task " + TaskLabel(task) + " failed: " + e.what());
  } catch (...) {
    Base::ZbLog::Error(std::string(what) + " of task " + TaskLabel(task) + " failed.");
  }
}

}  // namespace

bool ZbTaskBase::CancelAwaiter::IsCompleted() const { return !_task.IsRunning(); }

void ZbTaskBase::CancelAwaiter::Continue() {
  // The member is emptied before the call, so the resumed code can register a new continuation
  // without it being lost.
  if (Continuation continuation = std::exchange(_continuation, nullptr)) continuation();
}

ZbTaskBase::ZbTaskBase() : _cancelToken(MakeRecycled<CancelTokenSource>()), InnerCancelAwaiter(*this) {}

ZbTaskBase::~ZbTaskBase() = default;

IAwaiter<>* ZbTaskBase::Cancel() {
  if (!_cancelToken) return nullptr;
  // Set before the source is cancelled, because that call may end the run at once: FinishRun must
  // already find CANCELLING to turn it into CANCEL.
  _status = ZbTaskStatus::CANCELLING;
  CancelTokenPtr source = _cancelToken;  // the cancellation may end the run, which drops the member
  source->Cancel();
  return &InnerCancelAwaiter;
}

bool ZbTaskBase::IsCancelRequested() const {
  if (!_cancelToken) {
    throw Base::ZbException("task " + TaskLabel(*this) +
                            " has no cancellation source: its run has ended; give it one with SetCancelToken "
                            "or UseOwnCancelToken first");
  }
  return _cancelToken->IsCancellationRequested();
}

ZbTaskBase::TaskEvent& ZbTaskBase::OnTaskStart() {
  // The event is made on first request, so a run without listeners raises nothing. The reference
  // should not be kept past the end of the run, where FinishRun drops the event.
  if (!InnerOnTaskStart) InnerOnTaskStart = detail::EventShelf<TaskEvent>::Take();
  return *InnerOnTaskStart;
}

ZbTaskBase::TaskEvent& ZbTaskBase::OnTaskFinished() {
  if (!InnerOnTaskFinishd) InnerOnTaskFinishd = detail::EventShelf<TaskEvent>::Take();
  return *InnerOnTaskFinishd;
}

ZbTaskBase::ProgressEvent& ZbTaskBase::OnProgressChanged() {
  if (!InnerOnProgressChanged) InnerOnProgressChanged = detail::EventShelf<ProgressEvent>::Take();
  return *InnerOnProgressChanged;
}

void ZbTaskBase::TryThrowCancelException() const {
  // Without a source this does nothing, unlike IsCancelRequested, which throws.
  if (_cancelToken) _cancelToken->ThrowIfCancellationRequested();
}

ZbTaskBase& ZbTaskBase::SetCancelToken(CancelTokenPtr source) {
  _cancelToken = std::move(source);
  return *this;
}

void ZbTaskBase::UseOwnCancelToken() { _cancelToken = MakeRecycled<CancelTokenSource>(); }

void ZbTaskBase::RunNonBlockingChild(const std::shared_ptr<ZbTaskBase>& child) {
  // The source must be set before the start, since the child's run checks it before its body. The
  // empty continuation means nobody is resumed at the end; the child stays alive through its own
  // hold.
  child->SetCancelToken(_cancelToken);
  child->OnCompleted(nullptr);
}

void ZbTaskBase::OnProgressChange(float progress) {
  // Stored before the event is raised, because a container listening to it reads Progress() of its
  // children to work out the weighted mean.
  _progress = progress;
  RaiseProgressChanged(progress);
}

void ZbTaskBase::RaiseProgressChanged(float progress) { detail::RaiseHeld(InnerOnProgressChanged, *this, progress); }

void ZbTaskBase::BeginRun(Continuation continuation) {
  // _self is set exactly while a run is in progress, so it serves as the running mark. Both checks
  // come before any change: a refused call leaves the current run and its continuation untouched.
  if (_self) throw Base::ZbException("task " + TaskLabel(*this) + " is already running");
  std::shared_ptr<ZbTaskBase> self = weak_from_this().lock();
  if (!self)
    throw Base::ZbException("task " + TaskLabel(*this) + " must be made with MakeRecycled or std::make_shared to run");
  _self = std::move(self);
  _continuation = std::move(continuation);
  LinkRunning();
  _error.reset();
  _status = ZbTaskStatus::RUNNING;
}

void ZbTaskBase::RaiseTaskStart() { detail::RaiseHeld(InnerOnTaskStart, *this); }

void ZbTaskBase::ThrowIfCancelledBeforeBody() const {
  // Reached when a finished task is run again without a new source. The exception is raised inside
  // the run, so it ends the run in ERROR instead of reaching the caller.
  if (!_cancelToken) {
    throw Base::ZbException("task " + TaskLabel(*this) +
                            " has no cancellation source: give it one with SetCancelToken or UseOwnCancelToken "
                            "before running it again");
  }
  _cancelToken->ThrowIfCancellationRequested();
}

void ZbTaskBase::RecordFailure(std::exception_ptr failure) {
  try {
    // Rethrowing lets the handlers sort the error by type. They are tried in order, so the general
    // std::exception handler must stay behind the specific ones. A ZbException raised after Cancel
    // replaces CANCELLING with ERROR.
    std::rethrow_exception(failure);
  } catch (const Base::ZbException& e) {
    _status = ZbTaskStatus::ERROR;
    _error = e;
  } catch (const CancelException&) {
    _status = ZbTaskStatus::CANCELLING;
  } catch (const std::exception& e) {
    Base::ZbLog::Error("task " + TaskLabel(*this) + " failed with an unexpected error: " + e.what());
    _status = ZbTaskStatus::ERROR;
    _error = Base::ZbException(e.what());
  } catch (...) {
    Base::ZbLog::Error("task " + TaskLabel(*this) + " failed with an unexpected error.");
    _status = ZbTaskStatus::ERROR;
    _error = Base::ZbException("unknown error");
  }
}

void ZbTaskBase::FinishRun() {
  if (_status != ZbTaskStatus::ERROR && _status != ZbTaskStatus::CANCELLING) _status = ZbTaskStatus::SUCCESS;
  if (InnerOnTaskFinishd) {
    ReportFailureOf(*this, "a finish listener", [this] { detail::RaiseHeld(InnerOnTaskFinishd, *this); });
  }
  // Comes after the finish event, so a listener that calls Cancel on a successful task still has
  // an effect: the status goes from SUCCESS to CANCELLING and here to CANCEL.
  if (_status == ZbTaskStatus::CANCELLING) _status = ZbTaskStatus::CANCEL;

  detail::DropEvent(InnerOnProgressChanged);
  detail::DropEvent(InnerOnTaskFinishd);
  detail::DropEvent(InnerOnTaskStart);
  // From here Cancel returns nullptr, and another run needs a new source.
  _cancelToken.reset();
  ReportFailureOf(*this, "the clean-up", [this] { OnClean(); });

  // From here on the task may be run again or let go of by the code resumed below; `self` keeps it
  // alive until this call returns. A plain callback that raises is reported, not passed on: a run
  // has nobody to pass it to.
  std::shared_ptr<ZbTaskBase> self = std::move(_self);
  // The list entry, the frame and the continuation are all cleared before anyone is resumed.
  // Resumed code may call BeginRun on this same task, and clearing them afterwards would wipe out
  // the new run's values.
  UnlinkRunning();
  _runFrame = nullptr;
  Continuation continuation = std::exchange(_continuation, nullptr);
  ReportFailureOf(*this, "the code waiting for the cancel", [this] { InnerCancelAwaiter.Continue(); });
  if (continuation) ReportFailureOf(*this, "the code waiting for the end", continuation);
}

void ZbTaskBase::LinkRunning() {
  // New runs go to the front: with A running, linking B makes B the head, with A as its next and B
  // as A's previous.
  _previousRunning = nullptr;
  _nextRunning = s_firstRunning;
  if (s_firstRunning) s_firstRunning->_previousRunning = this;
  s_firstRunning = this;
}

void ZbTaskBase::UnlinkRunning() {
  if (_previousRunning) {
    _previousRunning->_nextRunning = _nextRunning;
  } else if (s_firstRunning == this) {
    s_firstRunning = _nextRunning;
  }
  if (_nextRunning) _nextRunning->_previousRunning = _previousRunning;
  _previousRunning = nullptr;
  _nextRunning = nullptr;
}

}  // namespace Zorbel::Task
