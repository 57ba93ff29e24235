#include "startup/zorbel_managers.h"

#include "foundation/engine_log.h"
#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "startup/log_in.h"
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
std::vector<std::string> ZorbelManagers::ATTRIBUTION_EVENT_TOKENS;

void ZorbelManagers::ApplySettings(const DeploymentSettings& settings) {
  Zorbel::Ads::MediatedAdsManager::SdkKey = settings.AdsSdkKey;
  Zorbel::Ads::MediatedAdsManager::AdUnits = settings.AdUnits;
  ATTRIBUTION_APP_TOKEN = settings.Attribution.appToken;
  ATTRIBUTION_SECRET_ID = settings.Attribution.secretId;
  ATTRIBUTION_SECRET_INFO_1 = settings.Attribution.secretInfo[0];
  ATTRIBUTION_SECRET_INFO_2 = settings.Attribution.secretInfo[1];
  ATTRIBUTION_SECRET_INFO_3 = settings.Attribution.secretInfo[2];
  ATTRIBUTION_SECRET_INFO_4 = settings.Attribution.secretInfo[3];
  ATTRIBUTION_EVENT_TOKENS = settings.AttributionTokens;
  LogInC::StoreName = settings.Store.name.empty() ? LogInC::DEFAULT_STORE_NAME : settings.Store.name;
  LogInC::StoreUrl = settings.Store.url;
}

std::shared_ptr<ZbTask<bool>> ZorbelManagers::Init() {
  return std::make_shared<ZbTask<bool>>([](CancelTokenPtr) -> ZbAsync<bool> {
    Zorbel::Base::ZbLog::Init(std::make_shared<EngineLog>());

    AdsManager = std::make_shared<Zorbel::Ads::MediatedAdsManager>();
    Zorbel::Task::TaskExtensions::Start(AdsManager->Init());

    auto& hub = Zorbel::Analytics::SlotAnalyticsManager::Create();
    AnalyticsManager = &hub;
    hub.Attribution = {
        ATTRIBUTION_APP_TOKEN,
        false,
        ATTRIBUTION_SECRET_ID,
        {ATTRIBUTION_SECRET_INFO_1, ATTRIBUTION_SECRET_INFO_2, ATTRIBUTION_SECRET_INFO_3, ATTRIBUTION_SECRET_INFO_4}};
    hub.AttributionTokens = ATTRIBUTION_EVENT_TOKENS;
    hub.TitleId = Zorbel::Online::BackendConnector::Instance().TitleID();
    auto backendsReady = hub.Init();
    ListenToLogIn(hub);
    co_await backendsReady;

    NotificationManager = std::make_shared<Zorbel::Notification::AndroidNotificationManager>();
    InAppReviewManager = std::make_shared<Zorbel::InAppReview::AndroidInAppReviewManager>();
    std::shared_ptr<Zorbel::Task::ZbTaskBase> channel = NotificationManager->Init();
    if (channel) co_await channel;
    co_return true;
  });
}

void ZorbelManagers::ListenToLogIn(Zorbel::Analytics::SlotAnalyticsManager& hub) {
  // One listener for the run; a new hub (a new run in tests) takes the place of the old one.
  static Zorbel::Base::ZbAction<> listener;
  if (listener) LogInC::LogInEvent.RemoveListener(listener);
  Zorbel::Platform::WeakRef<Zorbel::Analytics::SlotAnalyticsManager> target(&hub);
  listener = Zorbel::Base::ZbAction<>::FromCallable([target] {
    if (auto* live = target.Get())
      live->SendEventWithValue(Zorbel::Analytics::EventEnum::LOGIN, live->CreateEventValues());
  });
  LogInC::LogInEvent.AddListener(listener);
}

void ZorbelManagers::Reset() {
  AdsManager.reset();
  NotificationManager.reset();
  AnalyticsManager = nullptr;
  InAppReviewManager.reset();
}
