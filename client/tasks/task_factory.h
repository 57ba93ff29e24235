#pragma once
// Task factories: scene components whose authored settings describe one task, building a fresh task
// each time they are asked. Group factories combine the leaf factories found on their own scene
// object, in component order, into a serial or parallel group; a pointer factory makes a group
// authored elsewhere one child of another group.
//
//   auto& steps = engine.scene().CreateGameObject("intro");
//   steps.AddComponent<SerialTaskFactory>();
//   steps.AddComponent<DelayTaskFactory>(0.5f);
//   steps.AddComponent<UIMovementTaskFactory>(begin, end, &panel, 0.3f, false, std::nullopt);
//   std::shared_ptr<ZbTaskBase> intro = steps.GetComponent<SerialTaskFactory>()->CreateTask();
//
// A factory with nothing to build answers nullptr, which callers treat as nothing to wait for.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/weak_ref.h"
#include "tasks/zb_task_base.h"

namespace Zorbel::Task {

class ITaskFactory {
 public:
  virtual ~ITaskFactory() = default;
  virtual std::shared_ptr<ZbTaskBase> CreateTask() = 0;
};

// The base of every leaf factory and of the pointer factory.
class MonoTaskFactory : public Platform::Component, public ITaskFactory {
 public:
  // "<object name> (<factory type>)", the printed form in logs.
  std::string ToString() const;
};

// The base of the group factories (not itself a MonoTaskFactory, so groups never contain themselves).
class GroupTaskFactory : public Platform::Component, public ITaskFactory {
 public:
  // Every MonoTaskFactory on this factory's own scene object, in component order.
  std::vector<MonoTaskFactory*> GetFactories() const { return GetComponents<MonoTaskFactory>(); }

 protected:
  // One task from each factory, in order; factories that build nothing are left out.
  std::vector<std::shared_ptr<ZbTaskBase>> CreateChildTasks(const std::vector<MonoTaskFactory*>& factories) const;
};

// No factories: nothing; one: that factory's task itself; more: a SerialTask of one task from each.
class SerialTaskFactory : public GroupTaskFactory {
 public:
  std::shared_ptr<ZbTaskBase> CreateTask() override;
};

// No factories: nothing; one: that factory's task itself; more: a ParallelOrTask when isOr is set,
// otherwise a ParallelAndTask (which logs "factory is <factory>" for each factory through ZbLog).
class ParallelTaskFactory : public GroupTaskFactory {
 public:
  explicit ParallelTaskFactory(bool isOrValue = false) : isOr(isOrValue) {}
  std::shared_ptr<ZbTaskBase> CreateTask() override;

  bool isOr;
};

// The task of a group factory authored elsewhere. Fails with ZbException when that factory is gone.
class GroupTaskPointerFactory : public MonoTaskFactory {
 public:
  explicit GroupTaskPointerFactory(GroupTaskFactory* groupTaskFactory) : _groupTaskFactory(groupTaskFactory) {}
  std::shared_ptr<ZbTaskBase> CreateTask() override;

 private:
  Platform::WeakRef<GroupTaskFactory> _groupTaskFactory;
};

// A DelayTask of the authored duration.
class DelayTaskFactory : public MonoTaskFactory {
 public:
  explicit DelayTaskFactory(float durationInSeconds) : _durationInSeconds(durationInSeconds) {}
  std::shared_ptr<ZbTaskBase> CreateTask() override;

 private:
  float _durationInSeconds;
};

}  // namespace Zorbel::Task
