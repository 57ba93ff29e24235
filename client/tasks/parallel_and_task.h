#pragma once
// ParallelAndTask: starts every child in list order (each runs until its first real wait before the
// next starts) and ends when all of them have ended. Then the first child in list order with an error
// has its ZbException raised again, so the group ends ERROR with it. Yields true; a group without
// children ends at once.
#include "tasks/zb_task_container.h"

namespace Zorbel::Task {

class ParallelAndTask : public ZbTaskContainer<bool> {
 public:
  ParallelAndTask() = default;

 protected:
  ZbAsync<bool> Main() override;
};

}  // namespace Zorbel::Task
