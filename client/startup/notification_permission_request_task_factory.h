#pragma once
// A task factory for the tutorial's content: asks the notification service for its permission.
#include "tasks/task_factory.h"

class NotificationPermissionRequestTaskFactory : public Zorbel::Task::MonoTaskFactory {
 public:
  // The registry's permission request; an already finished task while the service does not exist yet.
  std::shared_ptr<Zorbel::Task::ZbTaskBase> CreateTask() override;
};
