/*
 * Runs a task from a frame routine, which keeps it alive while polling each frame.
 */
#include "tasks/task_extensions.h"

namespace Zorbel::Task {

Platform::FrameRoutine TaskExtensions::ToEnumerator(std::shared_ptr<ZbTaskBase> task) {
  Start(task);
  while (task->IsRunning()) co_await Platform::NextFrame{};
  EnsureSuccess(*task);
}

}  // namespace Zorbel::Task
