#pragma once
// ZbTaskBase: everything a task has apart from its result type. See zb_task.h for the run.
//
// A task is a shared object (made with MakeRecycled, or with std::make_shared at the cost of a heap
// allocation per task) with a status, an error, a progress value, start and finish events and a
// cancellation source. It does nothing until it is awaited
// (`co_await task`), started with TaskExtensions::Start, or run by a container; each of these starts
// one run. A task is used for one run: the run drops the task's cancellation source at its end, and
// running it again needs a new one first (SetCancelToken or UseOwnCancelToken).
//
// A running task keeps itself alive until its run ends, so a started task may be let go of.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/zb_event.h"
#include "foundation/zb_exception.h"
#include "tasks/cancel_token_source.h"
#include "tasks/i_awaiter.h"
#include "tasks/recycled_memory.h"
#include "tasks/zb_task_status.h"

namespace Zorbel::Task {

namespace detail {

// The end of a run drops a task's events, and that end may come while one of them is still being
// raised further up the call stack (a listener that cancels a group whose other children stop at
// once). So an event is held for the length of each raise, and dropping it first removes every
// listener, which ends a raise in progress after the listener that is running.
template <class Event, class... Args>
void RaiseHeld(const std::shared_ptr<Event>& event, Args&... args) {
  if (std::shared_ptr<Event> held = event) held->Invoke(args...);
}

// A task's events are made and dropped with every run that uses them, so dropped events are kept on a
// shelf (one per thread, like the recycled memory) and handed out again: an event keeps the room its
// listener lists have grown, and making one costs nothing once the shelf is stocked.
template <class Event>
class EventShelf {
 public:
  static std::shared_ptr<Event> Take() {
    std::vector<std::shared_ptr<Event>>* shelf = Shelf();
    if (!shelf || shelf->empty()) return MakeRecycled<Event>();
    std::shared_ptr<Event> event = std::move(shelf->back());
    shelf->pop_back();
    return event;
  }
  // Keeps `event` when nobody else holds it and it is empty and at rest: an event whose listener
  // raised during an invocation stays in that invocation (and keeps its listeners), so it is let go.
  static void Give(std::shared_ptr<Event> event) {
    std::vector<std::shared_ptr<Event>>* shelf = Shelf();
    if (shelf && event.use_count() == 1 && event->ListenerCount() == 0 && shelf->size() < kShelfSize) {
      shelf->push_back(std::move(event));
    }
  }

 private:
  static constexpr std::size_t kShelfSize = 256;

  // This thread's shelf; nullptr once the thread is ending and the shelf is gone.
  static std::vector<std::shared_ptr<Event>>* Shelf() {
    struct Stock {
      explicit Stock(bool& gone) : gone(gone) { events.reserve(kShelfSize); }
      ~Stock() { gone = true; }
      bool& gone;
      std::vector<std::shared_ptr<Event>> events;
    };
    thread_local bool gone = false;
    thread_local Stock stock(gone);
    return gone ? nullptr : &stock.events;
  }
};

// Lets a run's event go. Only an event that nobody listens to goes back on the shelf: a listener may be
// an event wait of another task, which follows the event weakly (WatchedEvent) and must see it gone
// rather than find it handed out again to another task.
template <class Event>
void DropEvent(std::shared_ptr<Event>& event) {
  if (std::shared_ptr<Event> dropped = std::exchange(event, nullptr)) {
    if (dropped->ListenerCount() != 0) {
      dropped->RemoveAllListeners();
      return;
    }
    EventShelf<Event>::Give(std::move(dropped));
  }
}

}  // namespace detail

class ZbTaskBase : public std::enable_shared_from_this<ZbTaskBase> {
 public:
  using TaskEvent = Base::ZbEvent<ZbTaskBase&>;
  using ProgressEvent = Base::ZbEvent<ZbTaskBase&, float>;

  // Waits for the task to stop after Cancel: completes when the run that was cancelled ends
  // (normally in CANCEL). One waiter at a time; a later registration replaces an earlier one.
  class CancelAwaiter : public IAwaiter<> {
   public:
    explicit CancelAwaiter(const ZbTaskBase& task) : _task(task) {}
    // True when the task is not running (nothing left to wait for).
    bool IsCompleted() const override;
    void OnCompleted(Continuation continuation) override { _continuation = std::move(continuation); }
    void GetResult() override {}
    // Calls the stored continuation, if any (once).
    void Continue();

   private:
    const ZbTaskBase& _task;
    Continuation _continuation;
  };

  virtual ~ZbTaskBase();
  ZbTaskBase(const ZbTaskBase&) = delete;
  ZbTaskBase& operator=(const ZbTaskBase&) = delete;

  // --- Cancellation and children ---

  // Without a cancellation source: returns nullptr and changes nothing. Otherwise sets CANCELLING,
  // cancels the source (and so every task sharing it) and returns the waiter that completes when the
  // task has stopped.
  virtual IAwaiter<>* Cancel();

  // --- Awaiting ---

  // Starts a run that calls `continuation` at its end. Fails with ZbException when the task is
  // already running or is not owned by a std::shared_ptr.
  virtual void OnCompleted(Continuation continuation) = 0;
  virtual void UnsafeOnCompleted(Continuation continuation) { OnCompleted(std::move(continuation)); }
  virtual ZbTaskBase& GetAwaiter() { return *this; }
  // Always false, also for a finished task: awaiting a task always starts a run.
  virtual bool IsCompleted() const { return false; }
  void GetResult() const {}
  // The result as an untyped value (empty for a task without one).
  virtual std::any GetBoxedResult() const = 0;

  // --- State and events ---

  const CancelTokenPtr& CancelToken() const { return _cancelToken; }
  const std::optional<Base::ZbException>& Error() const { return _error; }
  ZbTaskStatus Status() const { return _status; }
  float Progress() const { return _progress; }

  bool HasError() const { return _error.has_value(); }
  bool IsRunning() const { return _status == ZbTaskStatus::RUNNING || _status == ZbTaskStatus::CANCELLING; }
  bool IsSuccess() const { return _status == ZbTaskStatus::SUCCESS; }
  // Whether the cancellation source reports a request. Fails with ZbException when the task has
  // no source (after a run, until it is given a new one).
  bool IsCancelRequested() const;

  // Raised at the start of a run and at its end (listeners see SUCCESS, ERROR or CANCELLING).
  // Created on first access; the end of a run removes every listener.
  TaskEvent& OnTaskStart();
  TaskEvent& OnTaskFinished();
  // Raised with (task, progress) when a body reports progress. Containers replace it.
  virtual ProgressEvent& OnProgressChanged();
  // The same events when they exist, without creating them (nullptr otherwise).
  TaskEvent* CreatedOnTaskStart() const { return InnerOnTaskStart.get(); }
  TaskEvent* CreatedOnTaskFinished() const { return InnerOnTaskFinishd.get(); }
  ProgressEvent* CreatedOnProgressChanged() const { return InnerOnProgressChanged.get(); }

  // For bodies: raises CancelException when the source reports a cancel request.
  void TryThrowCancelException() const;

  // The task now shares `source`. Returns the task itself.
  ZbTaskBase& SetCancelToken(CancelTokenPtr source);
  // Gives the task a new source of its own (detaching it from a shared one).
  void UseOwnCancelToken();

  // The child takes this task's source; the caller then awaits it, so it runs inside this task and
  // is cancelled with it.
  template <class Child>
  std::shared_ptr<Child> RunBlockingChild(std::shared_ptr<Child> child) {
    child->SetCancelToken(_cancelToken);
    return child;
  }
  // The child takes this task's source and is started; this task does not wait for it.
  void RunNonBlockingChild(const std::shared_ptr<ZbTaskBase>& child);

  // For bodies: sets Progress, then raises OnProgressChanged with (task, progress) if it exists.
  virtual void OnProgressChange(float progress);

  // Free text label (the tutorial reports step names through it).
  std::string Name;
  // The task's share in a container's progress.
  int32_t Weight = 1;

 protected:
  ZbTaskBase();

  // Called at the end of every run; subclasses release their own resources here.
  virtual void OnClean() {}

  void SetStatus(ZbTaskStatus status) { _status = status; }
  void SetProgress(float progress) { _progress = progress; }
  // Raises OnProgressChanged with (task, progress) if it exists, without setting Progress.
  void RaiseProgressChanged(float progress);

  // The run's steps that do not depend on the result type (see ZbTask::OnCompleted).
  void BeginRun(Continuation continuation);
  void RaiseTaskStart();
  void ThrowIfCancelledBeforeBody() const;
  void RecordFailure(std::exception_ptr failure);
  void FinishRun();
  void RememberRunFrame(void* frame) { _runFrame = frame; }

 private:
  void LinkRunning();
  void UnlinkRunning();

  CancelTokenPtr _cancelToken;
  std::optional<Base::ZbException> _error;
  ZbTaskStatus _status = ZbTaskStatus::CREATED;
  float _progress = 0.0f;

 protected:
  // The waiter Cancel returns.
  CancelAwaiter InnerCancelAwaiter;

 private:
  std::shared_ptr<TaskEvent> InnerOnTaskStart;
  std::shared_ptr<TaskEvent> InnerOnTaskFinishd;
  std::shared_ptr<ProgressEvent> InnerOnProgressChanged;

  // The run in progress: its continuation, the task's hold on itself, and its coroutine frame.
  Continuation _continuation;
  std::shared_ptr<ZbTaskBase> _self;
  void* _runFrame = nullptr;
  // Every running task is on one list, so a run still waiting when the program ends stays reachable.
  ZbTaskBase* _previousRunning = nullptr;
  ZbTaskBase* _nextRunning = nullptr;
  static ZbTaskBase* s_firstRunning;
};

}  // namespace Zorbel::Task
