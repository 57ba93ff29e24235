#pragma once
// The start-up service registry: creates, once per run, the advert, analytics, notification and
// review services that every screen reaches, and holds the deployment constants they need.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/ads_manager.h"
#include "services/notification_manager.h"
#include "services/slot_analytics_manager.h"
#include "startup/deployment_settings.h"
#include "tasks/zb_task.h"

class ZorbelManagers {
 public:
  static std::shared_ptr<Zorbel::Ads::AdsManager> AdsManager;
  static std::shared_ptr<Zorbel::Notification::NotificationManager> NotificationManager;
  static Zorbel::Analytics::SlotAnalyticsManager* AnalyticsManager;
  static std::shared_ptr<Zorbel::InAppReview::InAppReviewManager> InAppReviewManager;

  // Deployment settings (see ApplySettings).
  static std::string ATTRIBUTION_APP_TOKEN;
  static int64_t ATTRIBUTION_SECRET_ID;
  static int64_t ATTRIBUTION_SECRET_INFO_1;
  static int64_t ATTRIBUTION_SECRET_INFO_2;
  static int64_t ATTRIBUTION_SECRET_INFO_3;
  static int64_t ATTRIBUTION_SECRET_INFO_4;
  // The 28 attribution milestone tokens, in the order of Zorbel::Analytics::EventEnumWithoutParam.
  static std::vector<std::string> ATTRIBUTION_EVENT_TOKENS;

  static constexpr int SPIN_FULL_NOTIFICATION_ID = 1;
  static constexpr int CLAIM_REWARD_NOTIFICATION_ID = 2;
  static constexpr int MISS_YOU_NOTIFICATION_ID = 3;

  // Takes the deployment's advert and attribution settings (before Init).
  static void ApplySettings(const DeploymentSettings& settings);

  // Installs the engine log, starts the advert service, creates and initialises the analytics hub,
  // then creates the notification and review services and registers the notification channel.
  static std::shared_ptr<Zorbel::Task::ZbTask<bool>> Init();

  // Forgets every service (tests start each run from here).
  static void Reset();

 private:
  // The hub's LOGIN event on the login screen's LogInEvent.
  static void ListenToLogIn(Zorbel::Analytics::SlotAnalyticsManager& hub);
};
