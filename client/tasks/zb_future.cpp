/*
 * Fills futures from running tasks and resumes coroutines that wait for a group of them. Each
 * completion stores its result, takes the next number from one shared counter, then calls the
 * state's callback. The group awaiters install that callback when they suspend, and it resumes
 * their coroutine.
 */
#include "tasks/zb_future.h"

#include <utility>

#include "foundation/zb_exception.h"
#include "tasks/zb_task_base.h"

namespace Zorbel::Task {

namespace {
uint64_t s_completions = 0;
}  // namespace

void ZbFuture::State::Complete(std::any value) {
  done = true;
  order = ++s_completions;
  result = std::move(value);
  // The callback is moved out before the call, so code inside it may clear onDone
  // (WhenAnyAwaiter::OnOneDone does) without destroying the callable being executed. It may resume
  // code that reads the result, which is why the fields are set first.
  if (Continuation continuation = std::exchange(onDone, nullptr)) continuation();
}

ZbFuture ZbFuture::Start(const std::shared_ptr<ZbTaskBase>& task) {
  ZbFuture future;
  ZbTaskBase* started = task.get();  // alive while its run calls back
  future.Register([&task](Continuation done) { task->OnCompleted(std::move(done)); },
                  [started] { return started->GetBoxedResult(); });
  return future;
}

ZbFuture::WhenAllAwaiter ZbFuture::WhenAll(std::vector<ZbFuture> futures) { return WhenAllAwaiter(std::move(futures)); }

ZbFuture::WhenAnyAwaiter ZbFuture::WhenAny(std::vector<ZbFuture> futures) { return WhenAnyAwaiter(std::move(futures)); }

bool ZbFuture::WhenAllAwaiter::await_ready() const {
  for (const ZbFuture& future : _futures) {
    if (!future.IsDone()) return false;
  }
  return true;
}

bool ZbFuture::WhenAllAwaiter::await_suspend(std::coroutine_handle<> handle) {
  return _gate.Suspend(handle, [this](Continuation resume) {
    _resume = std::move(resume);
    _remaining = 0;
    for (ZbFuture& future : _futures) {
      // Only unfinished futures are counted: with three futures of which one is done, _remaining
      // is 2 and the second OnOneDone resumes.
      if (!future.IsDone()) ++_remaining;
    }
    for (ZbFuture& future : _futures) {
      if (!future.IsDone()) future._state->onDone = [this] { OnOneDone(); };
    }
  });
}

void ZbFuture::WhenAllAwaiter::OnOneDone() {
  if (--_remaining == 0) std::exchange(_resume, nullptr)();
}

ZbFuture::WhenAnyAwaiter::WhenAnyAwaiter(std::vector<ZbFuture> futures) : _futures(std::move(futures)) {
  if (_futures.empty()) throw Base::ZbException("waiting for the first of no tasks: there is nothing to wait for");
}

std::size_t ZbFuture::WhenAnyAwaiter::FirstDone() const {
  std::size_t first = kNone;
  for (std::size_t i = 0; i < _futures.size(); ++i) {
    // Compares completion numbers, not positions: if futures 0 and 2 finished with orders 7 and 5,
    // the answer is 2. Later completions get higher numbers, so asking again on resume gives the
    // same index.
    if (_futures[i].IsDone() && (first == kNone || _futures[i]._state->order < _futures[first]._state->order)) {
      first = i;
    }
  }
  return first;
}

bool ZbFuture::WhenAnyAwaiter::await_suspend(std::coroutine_handle<> handle) {
  return _gate.Suspend(handle, [this](Continuation resume) {
    _resume = std::move(resume);
    for (ZbFuture& future : _futures) future._state->onDone = [this] { OnOneDone(); };
  });
}

void ZbFuture::WhenAnyAwaiter::OnOneDone() {
  // Only the first counts: the others must not call back into a wait that is over.
  for (ZbFuture& future : _futures) future._state->onDone = nullptr;
  std::exchange(_resume, nullptr)();
}

}  // namespace Zorbel::Task
