#pragma once
// Local notifications and the store's in-app review flow, with their desktop stand-ins:
// notifications are kept in "notifications.json" in the data folder and shown (logged to the engine
// console) when due while the game runs; the review flow completes with code 0 on the next frame.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/zb_date_time.h"
#include "foundation/zb_event.h"
#include "platform/frame_routine.h"
#include "tasks/zb_task.h"

namespace Zorbel::Notification {

struct NotificationData {
  std::string Title;
  std::string Text;
  std::string SubTitle;
  std::string SmallIcon;
  std::string LargeIcon;
  std::string CustomData;
  Zorbel::Base::DateTime FireTime{};
  std::chrono::seconds Interval{0};
  bool Repeat = false;

  // "title {0}, text {1}, subtitle {2}, large icon {3}, small icon {4}, custom data {5}, repeat {6},
  //  fire time {7}, interval {8}" (the interval in seconds).
  std::string ToString() const;
};

class NotificationManager {
 public:
  virtual ~NotificationManager() = default;
  virtual std::shared_ptr<Zorbel::Task::ZbTaskBase> Init() = 0;
  virtual std::shared_ptr<Zorbel::Task::ZbTaskBase> RequestPermission() = 0;
  // Schedules `data`; `notificationId` >= 0 uses that id, otherwise the platform picks one. Answers the id.
  virtual int SendNotification(const NotificationData& data, int notificationId) = 0;
  virtual void CancelNotification(int id) = 0;
};

// The desktop's notification service: the scheduled notifications live in the data folder, so they
// survive a restart; the ones that fall due while the game runs are shown and reported.
class DesktopNotificationService {
 public:
  struct Scheduled {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string intentData;
    int64_t fireTimeMs = 0;
  };
  static constexpr const char* FILE_NAME = "notifications.json";

  static void RegisterChannel(const std::string& channelId);
  // Schedules under `id` (replacing one with that id), or under a fresh id when `id` is below 0.
  static int Send(Scheduled notification);
  static void Cancel(int id);
  static std::vector<Scheduled> Pending();
  // Shows the notifications due at `nowMs`: each is logged, removed and reported.
  static void ShowDue(int64_t nowMs);
  static Zorbel::Base::ZbEvent<int> NotificationReceived;
};

class AndroidNotificationManager : public NotificationManager {
 public:
  static constexpr const char* CHANNEL_ID = "zorbel";
  static constexpr const char* CHANNEL_NAME = "zorbel";
  static constexpr const char* CHANNEL_DESCRIPTION = "zorbel";

  ~AndroidNotificationManager() override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> Init() override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> RequestPermission() override;
  int SendNotification(const NotificationData& data, int notificationId) override;
  void CancelNotification(int id) override;
  const std::map<int, NotificationData>& RepeatingNotifications() const { return _repeatingNotifications; }

 private:
  void OnNotificationReceived(const int& id);
  std::map<int, NotificationData> _repeatingNotifications;
  bool _subscribed = false;
};

}  // namespace Zorbel::Notification

namespace Zorbel::InAppReview {

// The desktop's review service: both steps answer error code 0 on the next frame.
class DesktopReviewService {
 public:
  static void RequestReviewFlow(std::function<void(int errorCode)> done);
  static void LaunchReviewFlow(std::function<void(int errorCode)> done);
};

class InAppReviewManager {
 public:
  virtual ~InAppReviewManager() = default;
  // Ends when the review flow ends (errors are logged).
  virtual Zorbel::Platform::FrameRoutine OpenReviewWindow() = 0;
};

class AndroidInAppReviewManager : public InAppReviewManager {
 public:
  Zorbel::Platform::FrameRoutine OpenReviewWindow() override;
};

}  // namespace Zorbel::InAppReview
