#include "startup/zorbel_managers.h"

#include "foundation/engine_log.h"
#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "tasks/task_extensions.h"

using Zorbel::Task::CancelTokenPtr;
using Zorbel::Task::ZbAsync;
using Zorbel::Task::ZbTask;

std::shared_ptr<Zorbel::Ads::AdsManager> ZorbelManagers::AdsManager;
std::shared_ptr<Zorbel::Notification::NotificationManager> ZorbelManagers::NotificationManager;
Zorbel::Analytics::SlotAnalyticsManager* ZorbelManagers::AnalyticsManager = nullptr;
std::shared_ptr<Zorbel::InAppReview::InAppReviewManager> ZorbelManagers::InAppReviewManager;
std::string ZorbelManagers::ATTRIBUTION_APP_TOKEN;
int64_t ZorbelManagers::ATTRIBUTION_SECRET_ID = 0;
int64_t ZorbelManagers::ATTRIBUTION_SECRET_INFO_1 = 0;
int64_t ZorbelManagers::ATTRIBUTION_SECRET_INFO_2 = 0;
int64_t ZorbelManagers::ATTRIBUTION_SECRET_INFO_3 = 0;
int64_t ZorbelManagers::ATTRIBUTION_SECRET_INFO_4 = 0;

void ZorbelManagers::ApplySettings(const DeploymentSettings& settings) {
  Zorbel::Ads::MediatedAdsManager::SdkKey = settings.AdsSdkKey;
  Zorbel::Ads::MediatedAdsManager::AdUnits = settings.AdUnits;
  ATTRIBUTION_APP_TOKEN = settings.Attribution.appToken;
  ATTRIBUTION_SECRET_ID = settings.Attribution.secretId;
  ATTRIBUTION_SECRET_INFO_1 = settings.Attribution.secretInfo[0];
  ATTRIBUTION_SECRET_INFO_2 = settings.Attribution.secretInfo[1];
  ATTRIBUTION_SECRET_INFO_3 = settings.Attribution.secretInfo[2];
  ATTRIBUTION_SECRET_INFO_4 = settings.Attribution.secretInfo[3];
}

std::shared_ptr<ZbTask<bool>> ZorbelManagers::Init() {
  return std::make_shared<ZbTask<bool>>([](CancelTokenPtr) -> ZbAsync<bool> {
    Zorbel::Base::ZbLog::Init(std::make_shared<EngineLog>());

    AdsManager = std::make_shared<Zorbel::Ads::MediatedAdsManager>();
    Zorbel::Task::TaskExtensions::Start(AdsManager->Init());

    auto& hub = Zorbel::Analytics::SlotAnalyticsManager::Create();
    AnalyticsManager = &hub;
    hub.Attribution = {ATTRIBUTION_APP_TOKEN, false, ATTRIBUTION_SECRET_ID,
                       {ATTRIBUTION_SECRET_INFO_1, ATTRIBUTION_SECRET_INFO_2, ATTRIBUTION_SECRET_INFO_3,
                        ATTRIBUTION_SECRET_INFO_4}};
    hub.TitleId = Zorbel::Online::BackendConnector::Instance().TitleID();
    co_await hub.Init();

    NotificationManager = std::make_shared<Zorbel::Notification::AndroidNotificationManager>();
    InAppReviewManager = std::make_shared<Zorbel::InAppReview::AndroidInAppReviewManager>();
    if (auto channel = NotificationManager->Init()) co_await channel;
    co_return true;
  });
}

void ZorbelManagers::Reset() {
  AdsManager.reset();
  NotificationManager.reset();
  AnalyticsManager = nullptr;
  InAppReviewManager.reset();
}
