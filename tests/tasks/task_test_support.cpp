/*
 * Records when a task starts and finishes by adding labelled lines to the test's journal in the
 * order the events fire.
 */
#include "tests/tasks/task_test_support.h"

namespace tasks_test {

void TaskTest::Watch(ZbTaskBase& task, const std::string& label) {
  // Copies the label, because the event fires after Watch has returned. The captured fixture must
  // outlive the task's events.
  task.OnTaskStart().AddListener(
      Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([this, label](ZbTaskBase&) { Note(label + " start"); }));
  task.OnTaskFinished().AddListener(Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable(
      [this, label](ZbTaskBase& t) { Note(label + " finished " + ToString(t.Status())); }));
}

}  // namespace tasks_test
