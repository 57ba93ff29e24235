#pragma once
// SerialTask: runs its children one after another, in the order they were added.
// Before each child it checks its cancellation source and stops with false if cancel was requested.
// A child's ZbException ends the group at once in ERROR with that exception (later children do not
// run); a child that ends CANCEL is not an error. Yields true when every child ran.
#include "tasks/zb_task_container.h"

namespace Zorbel::Task {

class SerialTask : public ZbTaskContainer<bool> {
 public:
  SerialTask() = default;

 protected:
  ZbAsync<bool> Main() override;
};

}  // namespace Zorbel::Task
