// Local notifications on the desktop stand-in, and the review flow.
#include <gtest/gtest.h>

#include "services/notification_manager.h"
#include "tasks/task_extensions.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"

namespace {

using namespace Zorbel::Notification;
using test_support::TestEngine;

// A negative `in` puts the fire time in the past, which makes the notification due at once. The
// interval is always 60 s, even when `repeat` is false.
NotificationData Reminder(const std::string& title, std::chrono::seconds in, bool repeat = false) {
  NotificationData data;
  data.Title = title;
  data.Text = "Your train tickets are full";
  data.FireTime = std::chrono::system_clock::now() + in;
  data.Interval = std::chrono::seconds(60);
  data.Repeat = repeat;
  return data;
}

class NotificationTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the engine and the log capture are in place
  // before Init, and the capture sees what Init logs.
  NotificationTest() {
    auto init = manager.Init();
    Zorbel::Task::TaskExtensions::Start(init);
  }
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  test_support::LogCapture log;
  AndroidNotificationManager manager;
};

TEST_F(NotificationTest, ChannelIsRegisteredAndPermissionCompletesAtOnce) {
  // The channel line has to be the very first one logged, ahead of anything the test itself
  // causes.
  EXPECT_EQ(log.Logs().front(), "channel id zorbel, channel name zorbel, channel description zorbel");
  auto permission = manager.RequestPermission();
  Zorbel::Task::TaskExtensions::Start(permission);
  EXPECT_TRUE(permission->IsSuccess());
}

TEST_F(NotificationTest, ExplicitIdsReplaceAndTheRepeatingEntryKeepsTheFirstContent) {
  EXPECT_EQ(manager.SendNotification(Reminder("first", std::chrono::hours(1), true), 1), 1);
  EXPECT_EQ(manager.SendNotification(Reminder("second", std::chrono::hours(2), true), 1), 1);
  ASSERT_EQ(manager.RepeatingNotifications().size(), 1u);
  // The two stores treat a reused id differently: the manager's repeating entry keeps the first
  // content, while the pending notification of the service is replaced by the second.
  EXPECT_EQ(manager.RepeatingNotifications().at(1).Title, "first");
  const auto pending = DesktopNotificationService::Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].title, "second");
  EXPECT_EQ(pending[0].channel, "zorbel");

  // An id of -1 lets the manager choose one. It must not be 1, which is taken, or the pending
  // entry would be replaced instead of a new one added.
  const int chosen = manager.SendNotification(Reminder("free id", std::chrono::hours(1)), -1);
  EXPECT_NE(chosen, 1);
  manager.CancelNotification(chosen);
  // Only the chosen id is cancelled; the notification with id 1 stays pending.
  EXPECT_EQ(DesktopNotificationService::Pending().size(), 1u);
}

TEST_F(NotificationTest, DueNotificationsAreShownAndARepeatingOneIsScheduledAgain) {
  // Both were due a second ago and differ in the repeat flag, so what is left afterwards depends
  // on that alone.
  manager.SendNotification(Reminder("spins full", std::chrono::seconds(-1), true), 1);
  manager.SendNotification(Reminder("miss you", std::chrono::seconds(-1)), 3);
  test.RunSeconds(1.2f);
  const auto pending = DesktopNotificationService::Pending();
  ASSERT_EQ(pending.size(), 1u);  // the repeating one again, one interval later
  EXPECT_EQ(pending[0].id, 1);
  // The next showing lies about 60000 ms ahead; asking for more than 50000 leaves room for the
  // time the test itself takes.
  EXPECT_GT(pending[0].fireTimeMs, Zorbel::Base::ZbDateTime::EpochNow() + 50000);
}

TEST_F(NotificationTest, UnreadableEntriesOfTheStoredFileAreDroppedAndTheRestIsShown) {
  // One readable entry that is long due, a bare number, and an object whose id is text. The bad
  // ones must not keep the good one from being handled.
  test.engine().files().WriteAllText(DesktopNotificationService::FILE_NAME,
                                     R"([{"id": 1, "title": "spins full", "fireTime": 0}, 5, {"id": "x"}])");
  test.RunSeconds(1.2f);
  EXPECT_TRUE(DesktopNotificationService::Pending().empty());
  // Scheduling works again after the damaged file, and none of its entries come back.
  manager.SendNotification(Reminder("later", std::chrono::hours(1)), 3);
  ASSERT_EQ(DesktopNotificationService::Pending().size(), 1u);
  EXPECT_EQ(DesktopNotificationService::Pending()[0].title, "later");
}

// The running game reads the stored file again only when it changed or its earliest notification is due:
// a notification scheduled after a look, through the service or by editing the file, is still shown.
TEST_F(NotificationTest, NotificationsScheduledWhileTheGameRunsAreShownWhenDue) {
  manager.SendNotification(Reminder("far off", std::chrono::hours(5)), 9);
  test.RunSeconds(1.2f);  // the first look: nothing is due
  // The earliest notification known so far is hours away, so this one is shown in time only if
  // scheduling it makes the service look again.
  manager.SendNotification(Reminder("spins full", std::chrono::seconds(-1)), 1);
  test.RunSeconds(1.2f);
  auto pending = DesktopNotificationService::Pending();  // a shown notification leaves the file
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, 9);
  // This replaces the whole file, so the entry with id 9 goes too, and nothing is pending once id
  // 4 has been shown.
  test.engine().files().WriteAllText(DesktopNotificationService::FILE_NAME,
                                     R"([{"id": 4, "title": "by hand", "fireTime": 0}])");
  test.RunSeconds(1.2f);
  EXPECT_TRUE(DesktopNotificationService::Pending().empty());
}

TEST(ReviewTest, TheDesktopReviewFlowCompletesWithoutError) {
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  test_support::LogCapture log;
  // A component is needed to host the coroutine; `done` is set only if the awaited review routine
  // comes to its end.
  struct Runner : Zorbel::Platform::Component {
    bool done = false;
    Zorbel::Platform::FrameRoutine Run(Zorbel::InAppReview::InAppReviewManager& review) {
      co_await review.OpenReviewWindow();
      done = true;
    }
  };
  // The routine holds this manager by reference, so it has to live until the frames below have
  // run.
  Zorbel::InAppReview::AndroidInAppReviewManager review;
  auto& runner = test.engine().scene().CreateGameObject("runner").AddComponent<Runner>();
  runner.StartCoroutine(runner.Run(review));
  test.Run(5);
  EXPECT_TRUE(runner.done);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(log.Logs().back(), "[RATE] launch review finished 0");
}

}  // namespace
