#pragma once
// ParallelOrTask: starts every child in list order and ends when the first of them ends, yielding
// that child's result as an untyped value. The children keep their own cancellation sources; the
// group cancels the ones still RUNNING (a child already CANCELLING is not waited for) and waits until
// they have stopped. Then, as for the other groups, the first child with an error in list order ends
// the group in ERROR. Cancelling the group (its own Cancel, or a source shared from a parent) cancels
// every child. A group without children fails with a ZbException instead of waiting forever.
#include <any>

#include "tasks/zb_task_container.h"

namespace Zorbel::Task {

class ParallelOrTask : public ZbTaskContainer<std::any> {
 public:
  ParallelOrTask() = default;

  // Appends `child`; it keeps its own cancellation source.
  void AddTask(std::shared_ptr<ZbTaskBase> child) override;

  // Cancels every child in list order; then, with a source of its own, stops like any task.
  IAwaiter<>* Cancel() override;

 protected:
  ZbAsync<std::any> Main() override;
};

}  // namespace Zorbel::Task
