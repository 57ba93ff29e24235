/*
 * Keeps separate queues for each frame phase and works them off when that phase runs. Main-thread
 * callbacks and repeating steps go straight into their phase's queue, while callbacks posted from
 * other threads wait in a locked list that RunPhase moves over first. A run calls the one-shot
 * callbacks before the steps, each behind a guard, so one failure does not stop the rest.
 */
#include "platform/scheduler.h"

#include <exception>
#include <string>

#include "platform/engine_log.h"

namespace Zorbel::Platform {
namespace {

template <class Fn>
bool RunGuarded(std::size_t phase, const char* what, Fn&& call, bool failedAnswer) {
  // After a throw failedAnswer stands in for the result; it is false for a step, so RunPhase drops
  // it rather than calling it again next frame.
  try {
    return call();
  } catch (const std::exception& error) {
    Debug::LogError(std::string("Scheduled ") + what + " in phase " + std::to_string(phase) +
                    " failed: " + error.what());
  } catch (...) {
    Debug::LogError(std::string("Scheduled ") + what + " in phase " + std::to_string(phase) +
                    " failed: an unknown error was thrown");
  }
  return failedAnswer;
}

}  // namespace

std::size_t Scheduler::Index(FramePhase phase) {
  const auto index = static_cast<std::size_t>(phase);
  if (index < PhaseCount) return index;
  Debug::LogError("Frame phase " + std::to_string(static_cast<int32_t>(phase)) +
                  " does not exist (phases are 0 to 13); the main update phase is used.");
  return static_cast<std::size_t>(FramePhase::Update);
}

void Scheduler::AddContinuation(FramePhase phase, std::function<void()> callback) {
  if (callback) _phases[Index(phase)].continuations.push_back(std::move(callback));
}

void Scheduler::AddPerFrameItem(FramePhase phase, std::function<bool()> step) {
  if (step) _phases[Index(phase)].newItems.push_back(std::move(step));
}

void Scheduler::Post(FramePhase phase, std::function<void()> callback) {
  // The phase is not checked here; a bad one is reported once TakePosted passes the callback to
  // AddContinuation.
  if (!callback) return;
  std::lock_guard lock(_postedMutex);
  _posted.push_back({phase, std::move(callback)});
  _hasPosted.store(true, std::memory_order_release);
}

void Scheduler::TakePosted() {
  // The flag spares RunAll a lock in each phase when nothing was posted.
  if (!_hasPosted.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(_postedMutex);
    // Swapping keeps the lock short, so workers can post again while the taken callbacks are being
    // queued.
    _postedTaken.swap(_posted);
    _hasPosted.store(false, std::memory_order_release);
  }
  for (PostedCallback& posted : _postedTaken) AddContinuation(posted.phase, std::move(posted.callback));
  _postedTaken.clear();
}

void Scheduler::RunPhase(FramePhase phase) {
  TakePosted();
  const std::size_t index = Index(phase);
  PhaseQueue& queue = _phases[index];

  // Take what was queued before the run; what is queued while the phase runs lands in
  // `continuations` / `newItems` again and waits for the next run.
  for (auto& item : queue.newItems) queue.items.push_back(std::move(item));
  queue.newItems.clear();
  queue.running.swap(queue.continuations);

  for (auto& callback : queue.running) {
    RunGuarded(
        index, "callback",
        [&] {
          callback();
          return true;
        },
        true);
  }
  queue.running.clear();
  std::size_t kept = 0;
  // Compacts in place and keeps the order: with A, B, C and B answering false, A stays, C moves
  // from 2 to 1 and the size becomes 2. Steps added meanwhile go to newItems, so items does not
  // reallocate under a running call.
  for (std::size_t i = 0; i < queue.items.size(); ++i) {
    const bool keep = RunGuarded(
        index, "item", [&] { return queue.items[i](); }, false);
    if (keep) {
      if (kept != i) queue.items[kept] = std::move(queue.items[i]);
      ++kept;
    }
  }
  queue.items.resize(kept);
}

void Scheduler::RunAll() {
  for (std::size_t phase = 0; phase < PhaseCount; ++phase) RunPhase(static_cast<FramePhase>(phase));
}

// Posted callbacks that TakePosted has not yet moved over are not counted.
std::size_t Scheduler::PendingCount(FramePhase phase) const {
  const PhaseQueue& queue = _phases[Index(phase)];
  return queue.continuations.size() + queue.items.size() + queue.newItems.size();
}

void Scheduler::Clear() {
  for (PhaseQueue& queue : _phases) {
    queue.continuations.clear();
    queue.items.clear();
    queue.newItems.clear();
  }
  std::lock_guard lock(_postedMutex);
  _posted.clear();
  _hasPosted.store(false);
}

}  // namespace Zorbel::Platform
