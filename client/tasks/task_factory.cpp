/*
 * Turns authored components into runnable tasks. A group factory asks each leaf on its own object
 * for a task, drops the null answers and lets GroupOf combine what remains. The pointer factory
 * delegates to a group elsewhere, so that group's task, or its nullptr, counts as one child here.
 */
#include "tasks/task_factory.h"

#include <typeinfo>

#include "foundation/printed_form.h"
#include "foundation/zb_exception.h"
#include "foundation/zb_log.h"
#include "platform/game_object.h"
#include "tasks/delay_task.h"
#include "tasks/parallel_and_task.h"
#include "tasks/parallel_or_task.h"
#include "tasks/serial_task.h"

namespace Zorbel::Task {

namespace {

// Chooses by the tasks built, not by the factories found: of three factories, two answering
// nullptr, the third's task comes back itself with no group around it.
template <class Group>
std::shared_ptr<ZbTaskBase> GroupOf(std::vector<std::shared_ptr<ZbTaskBase>> children) {
  // A ParallelOrTask without children would fail when run, so an empty list must not become a
  // group.
  if (children.empty()) return nullptr;
  if (children.size() == 1) return children.front();
  auto group = MakeRecycled<Group>();
  for (auto& child : children) group->AddTask(std::move(child));
  return group;
}

}  // namespace

std::string MonoTaskFactory::ToString() const {
  return gameObject().name() + " (" + Base::TypeDisplayName(typeid(*this)) + ")";
}

std::vector<std::shared_ptr<ZbTaskBase>> GroupTaskFactory::CreateChildTasks(
    const std::vector<MonoTaskFactory*>& factories) const {
  std::vector<std::shared_ptr<ZbTaskBase>> tasks;
  tasks.reserve(factories.size());
  for (MonoTaskFactory* factory : factories) {
    if (auto task = factory->CreateTask()) tasks.push_back(std::move(task));
  }
  return tasks;
}

std::shared_ptr<ZbTaskBase> SerialTaskFactory::CreateTask() {
  return GroupOf<SerialTask>(CreateChildTasks(GetFactories()));
}

std::shared_ptr<ZbTaskBase> ParallelTaskFactory::CreateTask() {
  const std::vector<MonoTaskFactory*> factories = GetFactories();
  if (isOr) return GroupOf<ParallelOrTask>(CreateChildTasks(factories));
  // Counts factories rather than tasks, so factories that then build nothing are logged too.
  if (factories.size() > 1) {
    for (MonoTaskFactory* factory : factories) Base::ZbLog::Log("factory is " + Base::PrintedForm(*factory));
  }
  return GroupOf<ParallelAndTask>(CreateChildTasks(factories));
}

std::shared_ptr<ZbTaskBase> GroupTaskPointerFactory::CreateTask() {
  GroupTaskFactory* group = _groupTaskFactory.Get();
  if (!group) throw Base::ZbException("the group task factory that " + ToString() + " points to is missing");
  return group->CreateTask();
}

std::shared_ptr<ZbTaskBase> DelayTaskFactory::CreateTask() { return MakeRecycled<DelayTask>(_durationInSeconds); }

}  // namespace Zorbel::Task
