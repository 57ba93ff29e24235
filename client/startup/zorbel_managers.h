#pragma once
// The start-up service registry of one game run: creates the advert, analytics, notification and
// review services that every screen reaches, and holds the deployment constants they need. It is a
// component on the object "ZorbelManagers" of the engine's scene, which survives scene loads
// (ZorbelManagers::Of), so every engine has its own and nothing outlives the engine.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/zb_event.h"
#include "platform/component.h"
#include "platform/weak_ref.h"
#include "services/ads_manager.h"
#include "services/notification_manager.h"
#include "services/slot_analytics_manager.h"
#include "startup/deployment_settings.h"
#include "tasks/zb_task.h"

namespace Zorbel::Platform {
class Scene;
}

class ZorbelManagers : public Zorbel::Platform::Component {
 public:
  static constexpr const char* OBJECT_NAME = "ZorbelManagers";

  // The scene's registry: the one on a loaded object, else a new object "ZorbelManagers" (kept
  // through scene loads) with a registry that holds no service yet.
  static ZorbelManagers& Of(Zorbel::Platform::Scene& scene);

  std::shared_ptr<Zorbel::Ads::AdsManager> AdsManager;
  std::shared_ptr<Zorbel::Notification::NotificationManager> NotificationManager;
  Zorbel::Analytics::SlotAnalyticsManager* AnalyticsManager = nullptr;
  std::shared_ptr<Zorbel::InAppReview::InAppReviewManager> InAppReviewManager;

  // Deployment settings (see ApplySettings).
  std::string ATTRIBUTION_APP_TOKEN;
  int64_t ATTRIBUTION_SECRET_ID = 0;
  int64_t ATTRIBUTION_SECRET_INFO_1 = 0;
  int64_t ATTRIBUTION_SECRET_INFO_2 = 0;
  int64_t ATTRIBUTION_SECRET_INFO_3 = 0;
  int64_t ATTRIBUTION_SECRET_INFO_4 = 0;
  // The 28 attribution milestone tokens, in the order of Zorbel::Analytics::EventEnumWithoutParam.
  std::vector<std::string> ATTRIBUTION_EVENT_TOKENS;

  static constexpr int SPIN_FULL_NOTIFICATION_ID = 1;
  static constexpr int CLAIM_REWARD_NOTIFICATION_ID = 2;
  static constexpr int MISS_YOU_NOTIFICATION_ID = 3;

  // Takes the deployment's advert and attribution settings (before Init).
  void ApplySettings(const DeploymentSettings& settings);

  // Installs the engine log, starts the advert service, creates and initialises the analytics hub,
  // then creates the notification and review services and registers the notification channel. A
  // registry destroyed meanwhile ends the task with false and creates nothing more.
  std::shared_ptr<Zorbel::Task::ZbTask<bool>> Init();

 protected:
  void OnDestroy() override;

 private:
  static Zorbel::Task::ZbAsync<bool> StartServices(Zorbel::Platform::WeakRef<ZorbelManagers> self);
  // The hub's LOGIN event on the login screen's LogInEvent (one listener per registry).
  void ListenToLogIn(Zorbel::Analytics::SlotAnalyticsManager& hub);

  Zorbel::Base::ZbAction<> _logInListener;
};
