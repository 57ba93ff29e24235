#include <utility>
#include <vector>

#include "tasks/parallel_and_task.h"
#include "tasks/parallel_or_task.h"
#include "tasks/serial_task.h"
#include "tasks/zb_future.h"

namespace Zorbel::Task {

namespace {

// Raises again the error of the first child that has one, in list order.
void ThrowFirstChildError(const std::vector<std::shared_ptr<ZbTaskBase>>& children) {
  for (const auto& child : children) {
    if (child->HasError()) throw *child->Error();
  }
}

}  // namespace

ZbAsync<bool> SerialTask::Main() {
  for (std::size_t i = 0; i < Tasks.size(); ++i) {
    if (IsCancelled(CancelToken())) co_return false;
    std::shared_ptr<ZbTaskBase> child = Tasks[i];
    co_await child;
    if (child->HasError()) throw *child->Error();
  }
  co_return true;
}

ZbAsync<bool> ParallelAndTask::Main() {
  std::vector<ZbFuture> futures;
  futures.reserve(Tasks.size());
  for (const auto& child : Tasks) futures.push_back(ZbFuture::Start(child));
  co_await ZbFuture::WhenAll(std::move(futures));
  ThrowFirstChildError(Tasks);
  co_return true;
}

void ParallelOrTask::AddTask(std::shared_ptr<ZbTaskBase> child) { AppendChild(std::move(child)); }

IAwaiter<>* ParallelOrTask::Cancel() {
  // Marked first: a child that stops at once may end the group's run inside the loop below, and
  // that run must end CANCEL, not SUCCESS. The source is held here because that run drops it, and
  // the group itself because that run may have been the last hold on it (a group started and let
  // go of, cancelled through a shared source).
  std::shared_ptr<ZbTaskBase> keepAlive = weak_from_this().lock();
  CancelTokenPtr source = CancelToken();
  if (source) SetStatus(ZbTaskStatus::CANCELLING);
  for (std::size_t i = 0; i < Tasks.size(); ++i) Tasks[i]->Cancel();
  if (!source) return nullptr;
  source->Cancel();
  return &InnerCancelAwaiter;
}

ZbAsync<std::any> ParallelOrTask::Main() {
  if (Tasks.empty()) throw Base::ZbException("ParallelOrTask has no child task: it needs at least one to wait for");
  // A cancellation of the group's source, also one shared from a parent, reaches every child.
  CancelRegistration cancelChildren(CancelToken(), [this] { Cancel(); });

  std::vector<ZbFuture> futures;
  futures.reserve(Tasks.size());
  for (const auto& child : Tasks) futures.push_back(ZbFuture::Start(child));
  const std::size_t first = co_await ZbFuture::WhenAny(futures);

  std::vector<ZbFuture> stopping;
  for (std::size_t i = 0; i < Tasks.size(); ++i) {
    const std::shared_ptr<ZbTaskBase>& child = Tasks[i];
    if (child->Status() != ZbTaskStatus::RUNNING) continue;
    child->Cancel();
    if (child->Status() == ZbTaskStatus::CANCEL) continue;
    // Still stopping: wait for it (nothing is returned once its run has ended).
    if (IAwaiter<>* stopped = child->Cancel()) stopping.push_back(ZbFuture::Start(*stopped));
  }
  co_await ZbFuture::WhenAll(std::move(stopping));

  ThrowFirstChildError(Tasks);
  co_return futures[first].Result();
}

}  // namespace Zorbel::Task
