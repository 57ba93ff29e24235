/*
 * Runs rewarded adverts as coroutine tasks over the SDK's class-wide events: the load and show
 * tasks subscribe, make their request, then wait frame by frame for a flag that a listener sets.
 * ShowAd turns a placement into an ad unit and answers a show task, which runs a load task as its
 * child and goes on to the display once that is done. The separate load and banner calls only
 * answer a finished task. The SDK key and the ad unit map are static and must be filled before
 * Init and ShowAd read them.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "foundation/zb_exception.h"
#include "foundation/zb_log.h"
#include "services/ad_mediation_sdk.h"
#include "tasks/frame_update.h"

namespace Zorbel::Ads {

using Zorbel::Base::ZbAction;
using Zorbel::Base::ZbLog;
using Zorbel::Task::CancelTokenPtr;
using Zorbel::Task::FrameUpdate;
using Zorbel::Task::ZbAsync;
using Zorbel::Task::ZbTask;

namespace {

// Keeps a listener on a class-wide SDK event while it lives.
template <class... Args>
class Subscription {
 public:
  Subscription(Zorbel::Base::ZbEvent<Args...>& event, ZbAction<Args...> listener)
      : _event(event), _listener(std::move(listener)) {
    // The stored listener is the one added here, so the destructor can hand the event the same one
    // for removal. The event is held by reference and must outlive this object.
    _event.AddListener(_listener);
  }
  ~Subscription() { _event.RemoveListener(_listener); }
  // A copy would ask for the listener's removal when it goes, while the original still depends on
  // it.
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

 private:
  Zorbel::Base::ZbEvent<Args...>& _event;
  ZbAction<Args...> _listener;
};

std::shared_ptr<Zorbel::Task::ZbTaskBase> FinishedTask() { return ZbTask<bool>::Empty(); }

}  // namespace

ZbAsync<bool> AdsInitTask::Main() {
  // The listener captures this shared flag and not the task, so a notice that arrives after the
  // task is gone still has somewhere valid to write.
  auto completed = _completed;
  // Stays subscribed for the run: the notice may come long after this task has finished.
  static ZbAction<SdkConfiguration> listener;
  // The listener is static, so a second run first removes the one from the run before; otherwise a
  // single notice would be handled twice.
  if (listener) AdMediationSdk::OnSdkInitializedEvent.RemoveListener(listener);
  listener = ZbAction<SdkConfiguration>::FromCallable([completed](const SdkConfiguration& configuration) {
    *completed = true;
    ZbLog::Log("ad mediation initialised, country " + configuration.countryCode);
  });
  AdMediationSdk::OnSdkInitializedEvent.AddListener(listener);
  AdMediationSdk::SetSdkKey(_sdkKey);
  AdMediationSdk::InitializeSdk();
  // True means that initialisation was requested; whether the notice has arrived is told by
  // Completed.
  co_return true;
}

float RewardedAdLoadTask::RetryDelayFor(int failedAttempts) {
  // One failure gives 2 seconds, three give 8, and from the sixth on the wait stays at 64.
  return std::pow(2.0f, static_cast<float>(std::min(6, failedAttempts)));
}

ZbAsync<bool> RewardedAdLoadTask::Main() {
  _attempt = 0;
  // Both subscriptions are locals of the coroutine and their listeners use this task, so they are
  // removed when the run ends, by return or by exception.
  Subscription<std::string> loaded(AdMediationSdk::OnRewardedAdLoadedEvent,
                                   ZbAction<std::string>::FromCallable([this](const std::string&) {
                                     _success = true;
                                     _loadedOrFailed = true;
                                   }));
  Subscription<std::string, int> failed(
      AdMediationSdk::OnRewardedAdLoadFailedEvent,
      ZbAction<std::string, int>::FromCallable([this](const std::string& adUnit, int errorCode) {
        ZbLog::Log(fmt::format("rewarded ad {} failed to load, error {}", adUnit, errorCode));
        _loadedOrFailed = true;
      }));
  while (true) {
    // Both flags are cleared before the request, so the result of the previous round can't end
    // this wait.
    _loadedOrFailed = false;
    _success = false;
    ZbLog::Log("load rewarded ad " + _adUnitId);
    AdMediationSdk::LoadRewardedAd(_adUnitId);
    while (!_loadedOrFailed) co_await FrameUpdate::NextUpdate();
    if (_success) break;
    _attempt += 1;
    _retryDelay = RetryDelayFor(_attempt);
    co_await FrameUpdate::Delay(_retryDelay, CancelToken());
    // Cancellation is checked between the wait and the next request, so a cancelled run doesn't
    // ask for another advert.
    TryThrowCancelException();
    ZbLog::Log(fmt::format("retry load after {} seconds", _retryDelay));
  }
  ZbLog::Log("rewarded ad " + _adUnitId + " loaded");
  co_return true;
}

ZbAsync<ShowAdResult> RewardedAdShowTask::Main() {
  // The load shares this show's cancellation, so a show given up on stops retrying its load.
  auto load = RunBlockingChild(std::make_shared<RewardedAdLoadTask>(_adUnitId));
  co_await load;
  // A show cancelled while its load was running ends here, before anything is displayed.
  TryThrowCancelException();
  _completed = false;
  Subscription<std::string, int> displayFailed(
      AdMediationSdk::OnRewardedAdFailedToDisplayEvent,
      ZbAction<std::string, int>::FromCallable([this](const std::string& adUnit, int) {
        // The event is class-wide, so without this check another unit's failure would end this
        // show.
        if (adUnit != _adUnitId) return;
        _result = ShowAdResult::Failed;
        _completed = true;
      }));
  Subscription<std::string> hidden(AdMediationSdk::OnRewardedAdHiddenEvent,
                                   ZbAction<std::string>::FromCallable([this](const std::string& adUnit) {
                                     if (adUnit != _adUnitId) return;
                                     _result = ShowAdResult::Finished;
                                     _completed = true;
                                   }));
  ZbLog::Log(fmt::format("show rewarded ad {}, ready {}", _adUnitId, AdMediationSdk::IsRewardedAdReady(_adUnitId)));
  // Both listeners have to be in place before this call, because the wait below ends only through
  // the flag they set.
  AdMediationSdk::ShowRewardedAd(_adUnitId);
  while (!_completed) co_await FrameUpdate::NextUpdate();
  ZbLog::Log("rewarded ad " + _adUnitId + " show finished");
  co_return _result;
}

std::string MediatedAdsManager::SdkKey;
std::map<std::string, std::string> MediatedAdsManager::AdUnits;

std::shared_ptr<Zorbel::Task::ZbTaskBase> MediatedAdsManager::Init() { return std::make_shared<AdsInitTask>(SdkKey); }

std::shared_ptr<Zorbel::Task::ZbTaskBase> MediatedAdsManager::LoadAd(const std::string&) { return FinishedTask(); }

std::shared_ptr<ZbTask<ShowAdResult>> MediatedAdsManager::ShowAd(const std::string& placementId) {
  const auto unit = AdUnits.find(placementId);
  // An unknown placement throws from the call itself, before a task exists. Using find also keeps
  // the lookup from adding an empty entry to the map.
  if (unit == AdUnits.end()) {
    throw Zorbel::Base::ZbException("can not find Ad Unit Id with placement id " + placementId);
  }
  return std::make_shared<RewardedAdShowTask>(unit->second);
}

std::shared_ptr<Zorbel::Task::ZbTaskBase> MediatedAdsManager::LoadBanner(const std::string&) { return FinishedTask(); }

std::shared_ptr<Zorbel::Task::ZbTaskBase> MediatedAdsManager::ShowBanner(const std::string&) { return FinishedTask(); }

const char* ShowAdResultName(ShowAdResult result) {
  switch (result) {
    case ShowAdResult::Finished:
      return "Finished";
    case ShowAdResult::Skipped:
      return "Skipped";
    case ShowAdResult::Failed:
      return "Failed";
    case ShowAdResult::Timeout:
      return "Timeout";
  }
  // Reached only by a value outside the enumeration, such as a cast from 7, which is then named as
  // a failure.
  return "Failed";
}

}  // namespace Zorbel::Ads
