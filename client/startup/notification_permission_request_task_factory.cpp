#include "startup/notification_permission_request_task_factory.h"

#include "startup/zorbel_managers.h"

std::shared_ptr<Zorbel::Task::ZbTaskBase> NotificationPermissionRequestTaskFactory::CreateTask() {
  if (!ZorbelManagers::NotificationManager) return Zorbel::Task::ZbTask<bool>::Empty();
  return ZorbelManagers::NotificationManager->RequestPermission();
}
