/*
 * Supplies the start-up task that requests notification permission, or an empty task when there is
 * no notification manager.
 */
#include "startup/notification_permission_request_task_factory.h"

#include "startup/zorbel_managers.h"

std::shared_ptr<Zorbel::Task::ZbTaskBase> NotificationPermissionRequestTaskFactory::CreateTask() {
  auto& notifications = ZorbelManagers::Of(scene()).NotificationManager;
  if (!notifications) return Zorbel::Task::ZbTask<bool>::Empty();
  return notifications->RequestPermission();
}
