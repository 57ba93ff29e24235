/*
 * Brings up the game's shared services on one registry component. Deployment values go first into
 * the registry's fields and into statics of the advert manager and the login screen; StartServices
 * later copies the attribution values into the analytics hub, so ApplySettings has to come before
 * the task from Init runs. That start is a coroutine which holds the registry only weakly, because
 * the registry can be destroyed while it waits.
 */
#include "startup/zorbel_managers.h"

#include "foundation/engine_log.h"
#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/weak_ref.h"
#include "startup/log_in.h"
#include "tasks/task_extensions.h"

using Zorbel::Task::CancelTokenPtr;
using Zorbel::Task::ZbAsync;
using Zorbel::Task::ZbTask;

ZorbelManagers& ZorbelManagers::Of(Zorbel::Platform::Scene& scene) {
  if (auto* found = scene.FindObjectOfType<ZorbelManagers>(true)) return *found;
  auto& object = scene.CreateGameObject(OBJECT_NAME);
  scene.DontDestroyOnLoad(object);
  return object.AddComponent<ZorbelManagers>();
}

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
  // An empty store name falls back to the login screen's default, while the URL below is taken as
  // it is.
  LogInC::StoreName = settings.Store.name.empty() ? LogInC::DEFAULT_STORE_NAME : settings.Store.name;
  LogInC::StoreUrl = settings.Store.url;
}

std::shared_ptr<ZbTask<bool>> ZorbelManagers::Init() {
  // The weak reference is passed by value into a static coroutine, so the running start depends
  // neither on this lambda nor on a living registry.
  return std::make_shared<ZbTask<bool>>(
      [self = Zorbel::Platform::WeakRef<ZorbelManagers>(this)](CancelTokenPtr) { return StartServices(self); });
}

ZbAsync<bool> ZorbelManagers::StartServices(Zorbel::Platform::WeakRef<ZorbelManagers> self) {
  if (!self) co_return false;
  Zorbel::Base::ZbLog::Init(std::make_shared<EngineLog>());

  self->AdsManager = std::make_shared<Zorbel::Ads::MediatedAdsManager>();
  // Not awaited: the analytics start goes on without the adverts, and their result does not change
  // what this task yields.
  Zorbel::Task::TaskExtensions::Start(self->AdsManager->Init());

  auto& hub = Zorbel::Analytics::SlotAnalyticsManager::Create();
  self->AnalyticsManager = &hub;
  hub.Attribution = {self->ATTRIBUTION_APP_TOKEN,
                     false,
                     self->ATTRIBUTION_SECRET_ID,
                     {self->ATTRIBUTION_SECRET_INFO_1, self->ATTRIBUTION_SECRET_INFO_2, self->ATTRIBUTION_SECRET_INFO_3,
                      self->ATTRIBUTION_SECRET_INFO_4}};
  hub.AttributionTokens = self->ATTRIBUTION_EVENT_TOKENS;
  hub.TitleId = Zorbel::Online::BackendConnector::Instance(self->scene()).TitleID();
  auto backendsReady = hub.Init();
  // Attached before the wait below, so a login during the backends' start already reaches the hub.
  self->ListenToLogIn(hub);
  co_await backendsReady;
  // The registry may have gone during the wait, so it is checked again before its fields are
  // written.
  if (!self) co_return false;

  self->NotificationManager = std::make_shared<Zorbel::Notification::AndroidNotificationManager>();
  self->InAppReviewManager = std::make_shared<Zorbel::InAppReview::AndroidInAppReviewManager>();
  std::shared_ptr<Zorbel::Task::ZbTaskBase> channel = self->NotificationManager->Init();
  // Nothing after this wait touches the registry, so no further check follows.
  if (channel) co_await channel;
  co_return true;
}

void ZorbelManagers::ListenToLogIn(Zorbel::Analytics::SlotAnalyticsManager& hub) {
  // A second start of this registry's services takes the place of the first hub.
  if (_logInListener) LogInC::LogInEvent.RemoveListener(_logInListener);
  // The listener sits on a static event and must not keep a bare pointer to the hub: once the hub
  // is gone, a login sends nothing.
  Zorbel::Platform::WeakRef<Zorbel::Analytics::SlotAnalyticsManager> target(&hub);
  _logInListener = Zorbel::Base::ZbAction<>::FromCallable([target] {
    if (auto* live = target.Get())
      live->SendEventWithValue(Zorbel::Analytics::EventEnum::LOGIN, live->CreateEventValues());
  });
  LogInC::LogInEvent.AddListener(_logInListener);
}

void ZorbelManagers::OnDestroy() {
  if (_logInListener) LogInC::LogInEvent.RemoveListener(_logInListener);
}
